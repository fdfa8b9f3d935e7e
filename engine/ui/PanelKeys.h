#pragma once
// The confirm and back actions on open panels: at the start of each frame, before any component
// steps, a press of either goes to the frontmost open ModalPanel, which presses its confirm or back
// button (when it has a usable one) and keeps the press from reaching what lies beneath.
// world.addSystem<PanelKeys>() after any system that takes those presses first (a full-screen ad).
#include "engine/core/World.h"

namespace siren {

class PanelKeys final : public WorldSystem {
public:
    void beginFrame(World& world) override;
};

} // namespace siren
