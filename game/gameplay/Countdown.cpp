/*
 * Runs the start sequence as a chain of delayed calls, each step playing its sound, swapping the
 * digit shown and scheduling the next. The steps are registered as ops under the names that invoke
 * uses, so a renamed method needs its op and its caller changed too.
 */
#include "game/gameplay/Countdown.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Captions.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Timer.h"

namespace siren {

void Countdown::describe(Describe<Countdown>& d) {
    d.field("gpm", &Countdown::gpm)
        .field("tuntun", &Countdown::tuntun)
        .field("startSound", &Countdown::startSound)
        .field("three", &Countdown::three)
        .field("two", &Countdown::two)
        .field("one", &Countdown::one)
        .field("distanceLabel", &Countdown::distanceLabel)
        .op("test1", &Countdown::test1)
        .op("test2", &Countdown::test2)
        .op("startGame", &Countdown::startGame);
}

namespace {
void play(const Ref<AudioSource>& s) {
    if (AudioSource* a = s.get()) a->play();
}
// An unset reference is skipped, so a scene may leave out a digit or the label.
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
} // namespace

void Countdown::start() {
    play(tuntun);
    caption(world(), "Three...");
    if (GamePlayManager* g = gpm.get()) show(g->mainCanvas, false);
    show(distanceLabel, false);
    // Three such waits lead to the start, 3 x 1.7 = 5.1 seconds of game time after the first tick.
    invoke("test1", kStepSeconds);
}

void Countdown::test1() {
    play(tuntun);
    caption(world(), "Two...");
    show(three, false);
    show(two, true);
    invoke("test2", kStepSeconds);
}

void Countdown::test2() {
    play(tuntun);
    caption(world(), "One...");
    show(two, false);
    show(one, true);
    invoke("startGame", kStepSeconds);
}

void Countdown::startGame() {
    play(startSound);
    caption(world(), "Go!");
    show(one, false);
    show(distanceLabel, true);
    if (GamePlayManager* g = gpm.get()) {
        // The go mark is set before the controller starts the game, so the timer already has it
        // when startGame runs.
        if (Timer* t = g->time.get()) t->markGo(); // the best times count from here
        g->startGame();
    }
}

} // namespace siren
