/*
 * Walks each canvas's tree depth first, parent before children, and gathers the enabled panels
 * into one list whose last entry is the frontmost.
 */
#include "engine/ui/ModalPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace siren {

void ModalPanel::describe(Describe<ModalPanel>& d) {
    d.field("confirmButton", &ModalPanel::confirmButton).field("backButton", &ModalPanel::backButton);
}

namespace {
void collectOpenPanels(GameObject& o, std::vector<ModalPanel*>& out) {
    if (auto* p = o.getComponent<ModalPanel>(); p && p->enabled()) out.push_back(p);
    for (auto& ch : o.children()) {
        GameObject* c = ch.get();
        // An inactive child drops its whole subtree. A nested canvas is left out because
        // openModalPanels walks it as a root of its own.
        if (c && c->activeInHierarchy() && !c->getComponent<Canvas>()) collectOpenPanels(*c, out);
    }
}
} // namespace

std::vector<ModalPanel*> openModalPanels(World& world) {
    std::vector<Canvas*> canvases = world.findObjectsOfType<Canvas>();
    // Stable, so canvases with equal sortOrder keep the order they were found in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<ModalPanel*> out;
    for (Canvas* c : canvases) collectOpenPanels(c->gameObject(), out);
    return out;
}

} // namespace siren
