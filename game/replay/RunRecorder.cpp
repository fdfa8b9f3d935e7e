/*
 * Collects what reaches a gameplay run from outside and saves it as one replay. begin notes the
 * starting state, beginFrame advances frames_ and records input and button changes, while clicks,
 * commands and ad messages arrive through their own calls; add stamps each event with a frame
 * number. end takes the outcome, saves run_ and moves it to last_. So lastRun() changes when a run
 * with frames ends, while outcomeNow also works in the middle of one. Outside a run, incoming
 * events are dropped.
 */
#include "game/replay/RunRecorder.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/automation/ConstRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsService.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/ui/Button.h"
#include "game/ads/AdSystem.h"
#include "game/ads/MobAdsNetwork.h"
#include "game/automation/GameConsts.h"
#include "game/automation/ScriptedAutopilot.h"
#include "game/core/GameConstants.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/Timer.h"
#include "game/replay/ReplayFile.h"

namespace siren {

namespace {

// Key k becomes bit k, so keys 0 and 2 held give 5. The shift works on 32 bits, so down may have
// at most 32 entries. ReplayPlayer::runEvent unpacks the same layout.
uint32_t keyBits(const InputState& s) {
    uint32_t m = 0;
    for (size_t k = 0; k < s.down.size(); ++k)
        if (s.down[k]) m |= 1u << k;
    return m;
}

// Compares bit patterns, not values: 0.0 and -0.0 count as different, so the replay gets the exact
// float, and an unchanged NaN counts as the same instead of being recorded again each frame.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Rounds to the nearest millimetre, so 1.25 becomes 1250. Positions beyond the 32-bit range stick
// at its ends: 3,000,000 metres gives 2147483647 rather than wrapping.
int32_t millimetres(float metres) {
    return int32_t(std::clamp<long long>(std::llround(double(metres) * 1000.0), INT32_MIN, INT32_MAX));
}

// The run number a replay file's name starts with ("run-000042-m1-l3.replay"); 0 for other files.
uint64_t runNumber(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name.rfind("run-", 0) != 0) return 0;
    uint64_t n = 0;
    auto [p, ec] = std::from_chars(name.data() + 4, name.data() + name.size(), n);
    // A dash must follow the digits: "run-000042-m1-l3.replay" gives 42, while "run-42.replay"
    // gives 0. A number too large for 64 bits gives 0 as well.
    return ec == std::errc() && p != name.data() + 4 && *p == '-' ? n : 0;
}

} // namespace

// A folder that cannot be listed gives an empty list. Files without a run number are left out,
// which also keeps save from ever deleting them. Sorting goes by number, not text, so run 1000000
// comes after run 999999.
std::vector<std::filesystem::path> replayFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files, all;
    std::string error;
    if (!listAssetFolder(folder, ".replay", all, error)) return files;
    for (auto& f : all)
        if (runNumber(f) > 0) files.push_back(f);
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return runNumber(a) < runNumber(b); });
    return files;
}

RunRecorder::RunRecorder(World& world, Setup setup) : world_(world), setup_(std::move(setup)) {
    // The listener captures this, so the destructor has to take it off again before the recorder
    // is gone. A watching recorder sets none and therefore clears none.
    if (!setup_.watchOnly) world_.setClickListener([this](Component& button) { clicked(button); });
}

RunRecorder::~RunRecorder() {
    if (!setup_.watchOnly) world_.setClickListener(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The run's start and end

void RunRecorder::sceneStarting(World& world, const std::string& name) {
    // Closes a run still open before a new one begins, so loading the gameplay scene again makes
    // two separate runs. If sceneUnloading came first, running_ is already false and nothing is
    // ended twice.
    if (running_) end(world.inFrame() ? ReplayStop::SceneLoad : ReplayStop::Quit);
    if (name == setup_.scene) begin(world, name);
}

void RunRecorder::sceneUnloading(World& world) {
    if (running_) end(world.inFrame() ? ReplayStop::SceneLoad : ReplayStop::Quit);
}

void RunRecorder::begin(World& world, const std::string& name) {
    running_ = true;
    frames_ = 0;
    run_ = Replay{};
    run_.gameVersion = replayGameVersion();
    held_.clear();
    gpm_ = nullptr;
    // Must come before the draws below: they would advance and reseed a platform that
    // startFromReplay has already seeded. The resets above are needed when watching too, for the
    // frame count and the outcome.
    if (setup_.watchOnly) return;

    ReplayStart& s = run_.start;
    s.scene = name;
    if (Platform* p = world.platform()) {
        // Two draws of 30 bits: the platform's own sequence decides the run's seed.
        s.seed = (uint64_t(p->randomInt(0, 1 << 30)) << 30) | uint64_t(p->randomInt(0, 1 << 30));
        p->seedRandom(s.seed);
        s.clockMillis =
            std::chrono::duration_cast<std::chrono::milliseconds>(p->now().time_since_epoch()).count();
        s.online = p->internetReachability() != Reachability::NotReachable;
    }
    s.worldClock = world.time();
    s.input = world.input().carry();
    s.input.last.pointer = Vec2(0); // the world never reads the pointer: the UI takes it
    s.input.last.pointerDown = false;
    // The baseline for recordInput: the first frame then records just what differs from the start
    // state, which the replay restores by itself.
    lastInput_ = s.input.last;
    ConstRegistry shared;
    registerGameConsts(shared);
    for (const std::string& n : shared.names()) s.shared.emplace_back(n, shared.get(n).value_or(""));
    if (PreferenceStore* prefs = world.prefs()) s.stored = prefs->values();
    if (auto* pilot = world.system<ScriptedAutopilot>()) s.autopilot = pilot->on();
    MobAdsNetwork* wrapper = MobAdsNetwork::instance();
    // instance() is not tied to a world, so the wrapper counts only if it belongs to the one being
    // recorded.
    if (wrapper && &wrapper->world() == &world) {
        s.ads.wrapper = true;
        s.ads.started = wrapper->started();
        s.ads.covering = wrapper->coveredByAd();
        s.ads.coveringFormat = uint8_t(wrapper->coveringFormat());
        s.ads.scaleBeforeAd = wrapper->scaleBeforeAd();
    }
    if (auto* ads = world.system<AdSystem>()) s.ads.overlayShown = ads->covered();
    // Commands added here are stamped frames_ + 1, which is 1, so the replay runs them before its
    // first frame.
    recordSettings(world);
}

void RunRecorder::recordSettings(World& world) {
    // The player's settings change what the run does (a handbrake that toggles, the camera's
    // easing): the replay starts with them, set as a script sets them.
    if (const SettingsService* settings = settingsService(world))
        for (auto& [key, value] : settingsByName(*settings)) addCommand("set setting " + key + " " + value);
}

void RunRecorder::end(ReplayStop stop) {
    running_ = false;
    if (frames_ == 0) return; // left before its first frame: no run to keep
    // The order matters: the outcome must be in run_ before save encodes it, and run_ may be moved
    // away only after that. When watching, last_ is still filled, as ReplayPlayer::outcome reads
    // it after a scene load.
    run_.outcome = outcomeNow(stop);
    if (!setup_.watchOnly) save();
    last_ = std::move(run_);
}

ReplayOutcome RunRecorder::outcomeNow(ReplayStop stop) {
    ReplayOutcome o;
    o.frames = frames_;
    o.stop = stop;
    if (PreferenceStore* prefs = world_.prefs()) o.coins = prefs->getInt(GameConstants::currency, 0);
    GamePlayManager* g = gpm_.get();
    // Without a manager the result keeps its defaults for the ending, the time and the vehicle;
    // frames, stop and coins are already set.
    if (!g) return o;
    switch (g->runEnd()) {
    case GamePlayManager::RunEnd::Completed: o.end = ReplayEnd::Completed; break;
    case GamePlayManager::RunEnd::Failed: o.end = ReplayEnd::Failed; break;
    case GamePlayManager::RunEnd::Refused: o.end = ReplayEnd::Refused; break;
    case GamePlayManager::RunEnd::None: break;
    }
    // -1 marks a timer that has no run time to give.
    if (Timer* t = g->time.get()) o.runMillis = t->runMilliseconds().value_or(-1);
    if (GameObject* v = g->player.get()) {
        o.vehicle = true;
        const Vec3 p = v->position();
        o.vehicleMillimetres = {millimetres(p.x), millimetres(p.y), millimetres(p.z)};
    }
    return o;
}

// ---------------------------------------------------------------------------------------------
// What comes in

void RunRecorder::add(ReplayEvent e, bool beforeNextFrame) {
    // beginFrame raises frames_ before it records, so after frame 7 a click is stamped 8, and so
    // is input read at the start of frame 8. ReplayPlayer plays events in stored order for as long
    // as their number matches its frame, so a wrong stamp would stall or shift what follows.
    e.frame = beforeNextFrame ? frames_ + 1 : frames_;
    run_.events.push_back(std::move(e));
}

void RunRecorder::beginFrame(World& world) {
    if (!running_) return;
    ++frames_;
    // Looked up again each frame until one is found; begin clears it so that a new run does not
    // keep the previous scene's manager.
    if (!gpm_) gpm_ = world.findObjectOfType<GamePlayManager>(true);
    if (setup_.watchOnly) return;
    recordInput(world);
    recordHeldButtons(world);
}

void RunRecorder::recordInput(const World& world) {
    const InputState& now = world.input().state();
    // One event carries all keys at once, whereas each changed axis gets an event of its own. A
    // frame with steady input adds nothing.
    if (keyBits(now) != keyBits(lastInput_)) {
        ReplayEvent e;
        e.kind = ReplayEvent::Kind::Keys;
        e.keys = keyBits(now);
        add(std::move(e), false);
    }
    for (size_t k = 0; k < now.axes.size(); ++k)
        if (!sameBits(now.axes[k], lastInput_.axes[k])) {
            ReplayEvent e;
            e.kind = ReplayEvent::Kind::Axis;
            e.index = uint8_t(k);
            e.value = now.axes[k];
            add(std::move(e), false);
        }
    lastInput_ = now;
}

void RunRecorder::recordHeldButtons(World& world) {
    // Only the program around the world presses and lets go of buttons (a finger or the mouse on
    // the on-screen controls); whatever did, the change shows here before anything reads it.
    std::vector<Handle> now;
    for (Button* b : world.findObjectsOfType<Button>(true))
        if (b->pressed) now.push_back(b->handle());
    auto note = [&](Handle h, bool down) {
        Component* c = world.componentAt(h);
        if (!c) return; // gone: so is the replay's
        ReplayEvent e;
        e.kind = ReplayEvent::Kind::Hold;
        e.text = c->gameObject().path();
        e.index = down ? 1 : 0;
        add(std::move(e), false);
    };
    // New presses are noted first, then releases. With A and B held before and B and C now, this
    // records C down and A up; B has not changed and is left out.
    for (Handle h : now)
        if (std::find(held_.begin(), held_.end(), h) == held_.end()) note(h, true);
    for (Handle h : held_)
        if (std::find(now.begin(), now.end(), h) == now.end()) note(h, false);
    held_ = std::move(now);
}

void RunRecorder::clicked(Component& button) {
    // A click inside a frame comes from the world itself (a panel's confirm key), one inside an
    // automation command from the command: either repeats without being recorded.
    if (!running_ || world_.inFrame() || inCommand_) return;
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Click;
    e.text = button.gameObject().path();
    // ReplayPlayer finds the button by this path alone, so the path has to lead back to the same
    // object.
    if (world_.find(e.text) != &button.gameObject())
        Log::warning("replay: the button '" + e.text + "' shares its path with another object; a replay may click the other");
    add(std::move(e), true);
}

void RunRecorder::addCommand(std::string line) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Command;
    e.text = std::move(line);
    add(std::move(e), true);
}

void RunRecorder::commandRan(const std::string& line, bool ran) {
    // Cleared before any return, even for a command that failed; otherwise later clicks and app
    // changes would be ignored as the command's own.
    inCommand_ = false;
    if (!running_ || setup_.watchOnly || !ran) return;
    addCommand(line);
}

void RunRecorder::appLifecycle(bool background) {
    if (!running_ || setup_.watchOnly || inCommand_) return;
    addCommand(background ? "app background" : "app foreground");
}

void RunRecorder::adSaid(const AdTapeEntry& entry) {
    if (!running_ || setup_.watchOnly) return;
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Ad;
    e.ad = entry;
    // Words heard during frame 9 are stamped 9, those heard after it 10. The player hands a
    // frame's words to the tape before that frame runs.
    add(std::move(e), !world_.inFrame());
}

// ---------------------------------------------------------------------------------------------
// Saving

void RunRecorder::save() {
    if (setup_.folder.empty()) return;
    const std::filesystem::path& folder = setup_.folder;
    auto problem = [&](const std::string& what) {
        if (what != lastSaveProblem_)
            Log::warning("replay of this run not saved: " + printableForLog(folder.string(), 300) + ": " + what +
                         " (the game goes on)");
        lastSaveProblem_ = what;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return problem("cannot make the folder: " + ec.message());

    std::vector<std::filesystem::path> files = replayFiles(folder);
    // One more than the highest number present, not the file count, so numbers keep rising after
    // old files are removed: with runs 3 to 22 in the folder the next is 23.
    const uint64_t number = files.empty() ? 1 : runNumber(files.back()) + 1;
    std::string label = "free";
    int32_t mode = 1, level = 1;
    bool free = false;
    for (auto& [name, value] : run_.start.shared) {
        if (name == "activeMode") mode = std::atoi(value.c_str());
        if (name == "activeLevel") level = std::atoi(value.c_str());
        if (name == "freeModeRequested") free = value == "true";
    }
    // A mode other than 1 is labelled 2, as in describeReplay, so mode 2 and level 5 give "m2-l5".
    if (!free) label = "m" + std::to_string(mode == 1 ? 1 : 2) + "-l" + std::to_string(level);
    char name[64];
    std::snprintf(name, sizeof name, "run-%06llu-%s.replay", (unsigned long long)number, label.c_str());
    const std::filesystem::path file = folder / name, staging = folder / (std::string(name) + ".tmp");

    // Written in full under the .tmp name and then renamed within the folder, so a write that
    // breaks off never leaves a partial file under the final name.
    if (int err = prefsfile::writeDurably(staging, encodeReplay(run_)); err != 0)
        return problem(errnoText(err));
    std::filesystem::rename(staging, file, ec);
    if (ec) {
        std::filesystem::remove(staging, ec);
        return problem("cannot name the file " + file.filename().string());
    }
    lastFile_ = file;
    lastSaveProblem_.clear();
    // The new file counts towards the limit. With 21 files and kKeptRuns at 20, k = 0 is the one
    // index removed, which is the oldest run. A failed removal is ignored; the file is listed
    // again at the next save and tried once more.
    files.push_back(file);
    for (size_t k = 0; k + kKeptRuns < files.size(); ++k) std::filesystem::remove(files[k], ec);
}

} // namespace siren
