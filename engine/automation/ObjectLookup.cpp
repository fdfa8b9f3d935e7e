/*
 * Turns the names scripts use into live objects, or into an error that lists candidates.
 * lookupObject() tries the forms in a fixed order: tag, reference field of a component, path, bare
 * name. The field form goes through lookupOneComponent(), which calls lookupObject() again for the
 * part before an @; that part is shorter each time, so the recursion ends. `player` is handed down
 * through all of this because the tag form may need it to choose the nearest object. Nothing is
 * cached, so a result reflects the World at the time of the call.
 */
#include "engine/automation/ObjectLookup.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace siren {

namespace {

constexpr size_t kMaxCandidates = 5;

std::string listPaths(const std::vector<GameObject*>& objs) {
    std::string s;
    // Seven objects give five paths followed by ", ... (7 in all)", which keeps an error to a
    // readable length.
    for (size_t k = 0; k < objs.size() && k < kMaxCandidates; ++k) s += (k ? ", " : "") + objs[k]->path();
    if (objs.size() > kMaxCandidates) s += ", ... (" + std::to_string(objs.size()) + " in all)";
    return s;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void collect(GameObject* o, std::vector<GameObject*>& out) {
    // A dying object is skipped together with its whole subtree, so none of its children can match
    // a name either.
    if (!o || o->destroyPending()) return;
    out.push_back(o);
    for (auto& ch : o->children()) collect(ch.get(), out);
}

ObjectLookup unknownName(World& world, const std::string& name) {
    ObjectLookup r;
    r.unknown = true;
    // Only the part after the last slash is compared, without regard to case: "Panel/start"
    // suggests an object named "StartButton". A name ending in a slash leaves this empty, and an
    // empty text would be found in every name, hence the test in the loop.
    std::string last = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    std::vector<GameObject*> similar;
    for (GameObject* o : allObjects(world))
        if (!last.empty() && lower(o->name()).find(lower(last)) != std::string::npos) similar.push_back(o);
    r.error = "no object '" + name + "'";
    if (!similar.empty()) r.error += " (similar: " + listPaths(similar) + ")";
    return r;
}

ObjectLookup byTag(World& world, const std::string& tag, const GameObject* player) {
    ObjectLookup r;
    auto tagged = world.findAllWithTag(tag);
    if (tagged.empty()) {
        r.unknown = true;
        r.error = "no active object with tag '" + tag + "'";
        return r;
    }
    if (tagged.size() == 1) {
        r.object = tagged[0];
        return r;
    }
    // A single tagged object was returned above without needing the player. Here the tag does
    // exist, so `unknown` stays false and the error tells what is missing for the choice.
    if (!player) {
        r.error = "not available: player vehicle (to pick the nearest of " + std::to_string(tagged.size()) +
                  " objects tagged '" + tag + "': " + listPaths(tagged) + ")";
        return r;
    }
    Vec3 from = player->position();
    float best = std::numeric_limits<float>::max();
    for (GameObject* o : tagged) {
        float d = glm::length(o->position() - from);
        // Strictly nearer, so of two objects at the same distance the earlier one in the list is
        // kept.
        if (d < best) {
            best = d;
            r.object = o;
        }
    }
    return r;
}

ObjectLookup byField(World& world, const std::string& componentName, const FieldInfo& field, const std::string& name,
                     const GameObject* player) {
    ObjectLookup r;
    ComponentLookup c = lookupOneComponent(world, componentName, player);
    if (!c.component) {
        r.error = c.error;
        return r;
    }
    if (field.kind != ValueKind::Object && field.kind != ValueKind::Component) {
        r.error = name + " is a " + std::string(valueKindName(field.kind)) + ", not a reference to an object";
        return r;
    }
    // The field holds a handle, not a pointer; resolving it gives null once the target is gone,
    // which is how an empty reference and a stale one end up in the same branch below.
    Value v = field.get(*c.component);
    if (field.kind == ValueKind::Object) r.object = resolveObject(v.h);
    else if (Component* target = resolveComponent(v.h)) r.object = &target->gameObject();
    if (!r.object) {
        r.unknown = true;
        r.error = name + " refers to " + std::string(v.h.empty() ? "nothing" : "an object that no longer exists");
    }
    return r;
}

} // namespace

std::vector<GameObject*> allObjects(World& world) {
    std::vector<GameObject*> out;
    for (GameObject* root : world.roots()) collect(root, out);
    return out;
}

bool splitFieldName(const std::string& name, std::string& component, std::string& field) {
    size_t at = name.rfind('@');
    size_t dot = name.find('.', at == std::string::npos ? 0 : at);
    if (dot == std::string::npos || dot + 1 == name.size()) return false;
    component = name.substr(0, dot);
    field = name.substr(dot + 1);
    // Refuses a name with no type before the dot, such as ".mode" or "Panel@.mode".
    return !component.empty() && component.back() != '@';
}

ComponentLookup lookupOneComponent(World& world, const std::string& name, const GameObject* player) {
    ComponentLookup r;
    size_t at = name.rfind('@');
    const std::string typeName = at == std::string::npos ? name : name.substr(at + 1);
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type) {
        r.error = "no component type '" + typeName + "'";
        return r;
    }
    if (at != std::string::npos) {
        ObjectLookup owner = lookupObject(world, name.substr(0, at), player);
        if (!owner.object) {
            r.error = owner.error;
            return r;
        }
        r.component = owner.object->getComponent(*type);
        if (!r.component) r.error = "no " + typeName + " on '" + owner.object->path() + "'";
        return r;
    }
    auto found = world.componentsOfType(*type, true);
    if (found.size() == 1) {
        r.component = found[0];
        return r;
    }
    if (found.empty()) {
        r.error = "no " + typeName + " in the loaded scenes";
        return r;
    }
    // Among several, the one on an active object: the player vehicle's siren among parked ones.
    std::vector<Component*> active;
    for (Component* c : found)
        if (c->gameObject().activeInHierarchy()) active.push_back(c);
    if (active.size() == 1) {
        r.component = active[0];
        return r;
    }
    std::vector<GameObject*> owners;
    // Lists the active owners when there are several, all owners when none is active. With three
    // components, two of them active, the text starts with 3 but names only those two.
    for (Component* c : active.empty() ? found : active) owners.push_back(&c->gameObject());
    r.error = std::to_string(found.size()) + " components " + typeName + ": " + listPaths(owners) + " (" +
              std::to_string(active.size()) + " on active objects; name one with PATH@" + typeName + ")";
    return r;
}

ObjectLookup lookupObject(World& world, const std::string& name, const GameObject* player) {
    if (name.rfind("tag:", 0) == 0) return byTag(world, name.substr(4), player);

    // TYPE.FIELD (no path before it) or PATH@TYPE.FIELD.
    std::string componentName, fieldName;
    bool hasAt = name.find('@') != std::string::npos;
    // A name with a slash but no @ is a path and is not split. For the rest, both the type and the
    // field must exist; otherwise the name falls through, so an object called "Door.001" can still
    // be found by its name.
    if ((hasAt || name.find('/') == std::string::npos) && splitFieldName(name, componentName, fieldName)) {
        size_t at = componentName.rfind('@');
        if (const TypeInfo* type = TypeRegistry::find(at == std::string::npos ? componentName : componentName.substr(at + 1)))
            if (const FieldInfo* field = type->field(fieldName)) return byField(world, componentName, *field, name, player);
    }

    if (name.find('/') != std::string::npos) {
        std::string path = name[0] == '/' ? name.substr(1) : name;
        GameObject* o = world.find(path);
        // An object about to be destroyed is treated as gone, in line with allObjects().
        if (o && !o->destroyPending()) return ObjectLookup{o, false, {}};
        return unknownName(world, name);
    }

    std::vector<GameObject*> named;
    for (GameObject* o : allObjects(world))
        if (o->name() == name) named.push_back(o);
    if (named.size() == 1) return ObjectLookup{named[0], false, {}};
    if (named.empty()) return unknownName(world, name);
    ObjectLookup r;
    // The name exists more than once, so `unknown` stays false and the caller can tell this from a
    // missing object.
    r.error = "the name '" + name + "' is ambiguous: " + listPaths(named) + " (use a path)";
    return r;
}

} // namespace siren
