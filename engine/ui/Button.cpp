/*
 * A click passes its checks, tells the world, then runs each binding by looking up the target
 * object, the component type and the operation by name. A binding that fails to resolve is logged
 * and skipped, and the rest still run.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace siren {

bool Button::click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    world().notifyClick(*this);
    // Copy: a binding may destroy this button or load a scene.
    auto bindings = onClick;
    // Built before the loop, since gameObject() may be gone once a binding has run.
    std::string context = "button '" + gameObject().path() + "'";
    for (auto& b : bindings) runBinding(b, context);
    return true;
}

bool Button::runBinding(const OpBinding& b, const std::string& context) {
    GameObject* target = b.target.get();
    if (!target) {
        Log::error(context + ": the object of binding " + b.type + "." + b.op + " no longer exists");
        return false;
    }
    const TypeInfo* type = TypeRegistry::find(b.type);
    Component* c = type ? target->getComponent(*type) : nullptr;
    const OpInfo* op = type ? type->op(b.op) : nullptr;
    if (!c || !op) {
        Log::error(context + ": '" + target->path() + "' has no " + b.type + " with operation '" + b.op + "'");
        return false;
    }
    op->call(*c, b.arg);
    return true;
}

} // namespace siren
