#pragma once
// A panel that takes the screen while it is open (active in the hierarchy): the window draws it
// over a dimmed screen and lets nothing beneath it take the pointer or the keys, and the confirm
// and back actions press its buttons (PanelKeys). Only the frontmost open panel answers; one
// beneath it waits its turn. The panel's own Image is its body and should be opaque.
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class Button;
class World;

class ModalPanel : public Component {
public:
    Ref<Button> confirmButton; // pressed by the confirm action (Enter, gamepad A; Space on the desktop)
    Ref<Button> backButton;    // pressed by the back action (Escape, gamepad B)

    static void describe(Describe<ModalPanel>& d);
};

// The open modal panels, back to front: canvases by sort order (then creation), inside a canvas in
// hierarchy order, which is the order the UI is drawn in.
std::vector<ModalPanel*> openModalPanels(World& world);

} // namespace siren
