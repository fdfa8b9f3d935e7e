#pragma once
#include "engine/core/Component.h"

namespace siren {

// Keeps one background-music object alive across scene loads; a later copy removes itself.
class BgSoundController : public Component {
public:
    static BgSoundController* Instance();
    void awake() override;
    void onDestroy() override;
    static void resetForNewProcess();

private:
    static Ref<BgSoundController> instance;
};

} // namespace siren
