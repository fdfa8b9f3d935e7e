#pragma once
// The running game without a window: the World with its systems, the preference store, the
// platform services and the first scene. The headless runner and the desktop program both drive it
// one frame at a time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Input.h"

namespace siren {

struct Replay;
class World;
class Platform;
class PreferenceStore;
class SettingsService;

struct RuntimeOptions {
    std::filesystem::path assetRoot = "assets";
    std::filesystem::path soundsFolder; // the synthesised WAVs; empty: assetRoot/sounds
    std::filesystem::path dataDir;      // preferences, analytics, screenshots
    std::optional<uint64_t> seed;       // random source; headless runs repeat exactly with one
    std::string firstScene;             // empty: the game's own first scene
    SettingsService* settings = nullptr; // the player's settings, there from the first scene on
    std::filesystem::path replayFolder; // each run of the gameplay scene is saved here; empty: none
    // A recorded run to play back: the world starts where that run started, in its scene (the
    // first scene is then the run's), with the ad network answering from its tape.
    std::shared_ptr<const Replay> replay;
};

class GameRuntime {
public:
    GameRuntime(Platform& platform, RuntimeOptions options);
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    // Loads the preferences, sets up the world, runs the start-up hooks and loads the first scene.
    // False with a message when the first scene cannot be loaded.
    bool start(std::string& error);
    void step(const InputState& input, float realDeltaSeconds);
    // Once: the quitting notification, onApplicationQuit of every component, a last save.
    void quit();
    bool quitRequested() const;
    bool hasQuit() const { return quit_; }
    // The app is hidden (a phone's home button, a minimised window) or shown again. Hidden: every
    // component's onApplicationPause(true) (a run in progress pauses) and the preferences are
    // saved; no frames should be stepped until it is shown. Each does nothing when already so.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return background_; }

    World& world() { return *world_; }
    PreferenceStore& prefs() { return *prefs_; }
    Platform& platform() { return platform_; }
    const RuntimeOptions& options() const { return options_; }
    std::filesystem::path soundsFolder() const;

private:
    Platform& platform_;
    RuntimeOptions options_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<World> world_;
    bool started_ = false;
    bool quit_ = false;
    bool background_ = false;
};

} // namespace siren
