#include "engine/ui/PanelKeys.h"

#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ModalPanel.h"

namespace siren {

void PanelKeys::beginFrame(World& world) {
    Input& in = world.input();
    const bool confirm = in.pressed(Action::Confirm), back = in.pressed(Action::Back);
    if (!confirm && !back) return;
    std::vector<ModalPanel*> open = openModalPanels(world);
    if (open.empty()) return;
    // Read both buttons first: pressing one may close the panel or load a scene.
    Ref<Button> confirmButton = open.back()->confirmButton, backButton = open.back()->backButton;
    if (confirm) in.consume(Action::Confirm);
    if (back) in.consume(Action::Back);
    if (confirm)
        if (Button* b = confirmButton.get()) b->click(); // click() checks it is active and interactable
    if (back)
        if (Button* b = backButton.get()) b->click();
}

} // namespace siren
