#pragma once
// The three-two-one start: a tick per number, 1.7 s of game time apart, then the start sound and
// the controller's startGame. The HUD stays hidden until then. Its voice is captioned ("Three...",
// "Two...", "One...", "Go!") for a player with captions on. The guidance arrow's distance label stays hidden until
// "Go!": the digits stand where it floats over the road, and an objective box closed early brings
// the HUD up under them.
#include "engine/core/Component.h"

namespace siren {

class AudioSource;
class GamePlayManager;

class Countdown : public Component {
public:
    Ref<GamePlayManager> gpm;
    Ref<AudioSource> tuntun;
    Ref<AudioSource> startSound;
    Ref<GameObject> three, two, one;
    Ref<GameObject> distanceLabel;

    static constexpr float kStepSeconds = 1.7f;

    void start() override;
    void test1();
    void test2();
    void startGame();

    static void describe(Describe<Countdown>& d);
};

} // namespace siren
