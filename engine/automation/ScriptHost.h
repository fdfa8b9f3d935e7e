#pragma once
// What a program gives the script runner: its World, one frame at a time, restart and quit, and
// providers for subsystems that may not exist (yet). An empty provider makes the commands that
// need it fail with "not available: ...", so a script never passes by skipping a check.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace siren {

class World;
class GameObject;
struct ScriptCommand;
class HeadlessPlatform;
class ConstRegistry;
class SettingsService;

// One analytics report, as the expectations see it.
struct ScriptEvent {
    enum class Kind { Custom, Progression, Ad, Other };
    uint64_t sequence = 0; // grows over the program's life; `mark` keeps those above
    Kind kind = Kind::Other;
    std::string id;                         // Custom
    std::vector<std::string> fields;        // Progression: status p1 p2 score; Ad: action type network placement
};

// The stand-in ad network, seen from a script.
struct ScriptAds {
    // key: fill | latency | failcode. False with `error`.
    std::function<bool(const std::string& key, double value, std::string& error)> set;
    // format: banner | mrec | interstitial | rewarded | rewardedinterstitial | consent;
    // the state as the script writes it (shown/hidden, ready/showing/none, true/false).
    std::function<std::string(const std::string& format)> state;
    // The full-screen ad on screen: closed early / watched to its end. False when none shows.
    std::function<bool()> close;
    std::function<bool()> finish;
};

struct ScriptProviders {
    std::function<void(bool on)> autopilot;
    // The app sent to the background (true) or brought back, as a phone's lifecycle events do.
    std::function<void(bool background)> appLifecycle;
    // The player's settings, as the settings panel edits them.
    SettingsService* settings = nullptr;
    const ScriptAds* ads = nullptr;
    std::function<std::vector<ScriptEvent>()> analyticsEvents;
    // Every address the platform was asked to open since the program started, oldest first.
    std::function<std::vector<std::string>()> openedAddresses;
    std::function<GameObject*()> playerVehicle;
    // Puts the player vehicle at a pose, at rest.
    std::function<void(GameObject& vehicle, Vec3 position, Quat rotation)> placeVehicle;
    // The velocity of an object's body; none when it has no body.
    std::function<std::optional<Vec3>(const GameObject&)> velocityOf;
    const ConstRegistry* consts = nullptr;
    HeadlessPlatform* headless = nullptr; // clock and network answers
    // Told before and after each command that changes the game from outside its frames (see
    // changesGameFromOutside; `ran`: it did what it says): a recording of the run keeps the command,
    // and not the clicks it makes itself.
    std::function<void(const ScriptCommand&)> commandStarting;
    std::function<void(const ScriptCommand&, bool ran)> commandRan;
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual World& world() = 0;
    // One frame of exactly 1/60 s real time.
    virtual void step(const InputState& input) = 0;
    // The game asked to quit on its own (an exit button).
    virtual bool quitRequested() const = 0;
    // As the player would: quit hooks run, a last save.
    virtual void quit() = 0;
    // quit(), then the program afresh on the same data folder. False with `error`.
    virtual bool restart(std::string& error) = 0;
    // False with `error` ("not available: screenshot needs rendering" when headless).
    virtual bool screenshot(const std::string& path, std::string& error) {
        (void)path;
        error = "not available: screenshot needs rendering";
        return false;
    }
    // Asked again before every command: providers may appear once their subsystem starts.
    virtual const ScriptProviders& providers() = 0;
};

} // namespace siren
