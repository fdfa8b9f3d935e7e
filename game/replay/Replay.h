#pragma once
// A recorded run of the gameplay scene: where it started, what came into the world frame by frame
// from outside it, and how it ended. The world is deterministic with a fixed step and a seed, so
// this is all a replay needs to run the same frames again:
//   - the start: the run's random seed, the shared values and every stored value, the world's and
//     the platform's clocks, the input as the frame before left it, the ad wrapper's state, the
//     automation's autopilot;
//   - per frame: the player's actions and axes (only their changes), clicks on buttons and held
//     on-screen buttons, the automation commands that change the game, and what the ad network
//     said (ReplayingAdNetwork plays that back);
//   - the outcome: the run's end, its time, the coins, the player vehicle's position.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/ads/AdTape.h"

namespace siren {

// The file format this program writes and reads; another is refused.
inline constexpr uint32_t kReplayFormat = 1;

struct ReplayAds {
    bool wrapper = false;     // the ad wrapper existed (it is created by the main menu)
    bool started = false;     // its network had started
    bool covering = false;    // a full-screen ad covered the game
    uint8_t coveringFormat = 0; // FullScreenFormat
    float scaleBeforeAd = 1;
    bool overlayShown = false; // the network's overlay was on screen
};

struct ReplayStart {
    std::string scene; // the gameplay scene's name
    uint64_t seed = 0; // the run's random seed
    int64_t clockMillis = 0; // the platform clock, UTC
    bool online = true;      // the platform's answer for the network
    Time worldClock;
    Input::Carry input;
    std::vector<std::pair<std::string, std::string>> shared; // the shared values by name, as text
    PreferenceStore::Values stored;
    bool autopilot = false;
    ReplayAds ads;
};

struct ReplayEvent {
    enum class Kind : uint8_t {
        Keys = 1, // `keys`: the actions held from this frame on (one bit each)
        Axis,     // axis `index` is `value` from this frame on
        Command,  // `text`: an automation command, run before the frame
        Click,    // `text`: the path of a button clicked before the frame
        Hold,     // `text`: a button's path, held down (`index` 1) or let go (0) before the frame
        Ad,       // `ad`: what the ad network said before or during the frame
    };
    static constexpr uint8_t kLastKind = uint8_t(Kind::Ad);

    uint32_t frame = 1; // counted from 1, the run's first frame
    Kind kind = Kind::Keys;
    uint32_t keys = 0;
    uint8_t index = 0;
    float value = 0;
    std::string text;
    AdTapeEntry ad;
};

// Refused: the level could not be played (its data lacks what a run needs).
enum class ReplayEnd : uint8_t { None, Completed, Failed, Refused };
// What ended the recording: a scene load at the end of the last frame, or the program quitting
// after it.
enum class ReplayStop : uint8_t { SceneLoad, Quit };

struct ReplayOutcome {
    ReplayEnd end = ReplayEnd::None;
    int32_t runMillis = -1; // GO to the goal; -1: the goal was not reached
    int32_t coins = 0;      // the stored balance
    bool vehicle = false;   // a player vehicle was there
    std::array<int32_t, 3> vehicleMillimetres{};
    uint32_t frames = 0;
    ReplayStop stop = ReplayStop::SceneLoad;

    bool operator==(const ReplayOutcome&) const = default;
};

struct Replay {
    std::string gameVersion;
    uint32_t format = kReplayFormat;
    ReplayStart start;
    std::vector<ReplayEvent> events; // by frame, in the order they happened
    ReplayOutcome outcome;
};

// "completed in 1:02.35 with 400 coins, the vehicle at (12.345, 0.120, -45.678) after 3780 frames"
std::string describeOutcome(const ReplayOutcome& outcome);
// What differs between a recorded outcome and a replayed one, one clause each; empty when the same.
std::string outcomeDifferences(const ReplayOutcome& recorded, const ReplayOutcome& replayed);

} // namespace siren
