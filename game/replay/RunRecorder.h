#pragma once
// Records every run of the gameplay scene (see Replay.h for what a run is made of). Added first to
// each World of the program, so it sees a frame's input before any other system takes from it.
//
// A run begins when the gameplay scene starts to load: the recorder draws the run's own random seed
// from the platform (so a run repeats from its seed whatever came before it), seeds the platform with
// it and notes where the run starts. It ends when the scene unloads (a scene load at the end of a
// frame, or the program quitting); the finished run goes to the replay folder as one file, and only
// the newest kKeptRuns files stay. Saving never stops the game: a failure is one log line.
//
// Watching (a replay being played): nothing is drawn, seeded or saved; the recorder only counts the
// frames and takes the run's outcome as it ends, for the replay to compare.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/replay/Replay.h"

namespace siren {

class GamePlayManager;

class RunRecorder final : public WorldSystem {
public:
    static constexpr std::size_t kKeptRuns = 20;

    struct Setup {
        std::filesystem::path folder; // where finished runs go; empty: none is saved
        std::string scene;            // the gameplay scene's name
        bool watchOnly = false;
    };

    RunRecorder(World& world, Setup setup);
    ~RunRecorder() override;

    void beginFrame(World& world) override;
    void sceneStarting(World& world, const std::string& name) override;
    void sceneUnloading(World& world) override;

    // Between frames, from the automation: a command that changes the game is about to run (the
    // clicks it makes are its own), and has run (kept when it did what it says).
    void commandStarting() { inCommand_ = true; }
    void commandRan(const std::string& line, bool ran);
    // Between frames, from the program around the world: the app went to the background (or came
    // back). Kept as the automation's command that does the same; a command's own is kept already.
    void appLifecycle(bool background);
    // What the ad network said, now (in a frame or between two).
    void adSaid(const AdTapeEntry& entry);

    bool running() const { return running_; }
    // Frames of the run so far.
    uint32_t frames() const { return frames_; }
    // The run's outcome at this moment (a replay that ends by quitting takes it after its last frame).
    ReplayOutcome outcomeNow(ReplayStop stop);
    // The last run that ended, with its outcome; and the file it went to (empty if none).
    const std::optional<Replay>& lastRun() const { return last_; }
    const std::filesystem::path& lastFile() const { return lastFile_; }

private:
    void begin(World& world, const std::string& name);
    void end(ReplayStop stop);
    void add(ReplayEvent e, bool beforeNextFrame);
    void recordInput(const World& world);
    void recordHeldButtons(World& world);
    void recordSettings(World& world);
    void addCommand(std::string line);
    void clicked(Component& button);
    void save();

    World& world_;
    Setup setup_;
    bool running_ = false;
    uint32_t frames_ = 0;
    Replay run_;
    InputState lastInput_;
    std::vector<Handle> held_; // buttons held down at the last frame
    Ref<GamePlayManager> gpm_;
    std::optional<Replay> last_;
    std::filesystem::path lastFile_;
    std::string lastSaveProblem_; // logged once until a save works again
    bool inCommand_ = false;
};

// The replay folder's files, oldest first (by the run number at the start of their names).
std::vector<std::filesystem::path> replayFiles(const std::filesystem::path& folder);

} // namespace siren
