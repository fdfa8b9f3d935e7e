/*
 * Owns the preferences and the world and takes them through start, frames, background and quit.
 * start() builds the world, installs its systems and only then loads the first scene; step() hands
 * one frame to the world unless the app is hidden or has quit. The flags background_ and quit_
 * make repeated transitions harmless, and quit_ is never cleared. Frames and transitions make this
 * world current before calling into it.
 */
#include "game/GameRuntime.h"

#include <mutex>

#include "engine/audio/Captions.h"
#include "engine/audio/WavInfo.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsService.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameSystems.h"
#include "game/GameTypes.h"
#include "game/core/LinksConfig.h"
#include "game/core/SceneNames.h"
#include "game/gameplay/LevelTables.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayStart.h"
#include "game/replay/RunRecorder.h"

namespace siren {

namespace {
void registerTypesOnce() {
    // Keeps registration to one pass per process, however many runtimes are started.
    static std::once_flag once;
    std::call_once(once, [] { registerAllTypes(); });
}
} // namespace

GameRuntime::GameRuntime(Platform& platform, RuntimeOptions options)
    : platform_(platform), options_(std::move(options)) {}

GameRuntime::~GameRuntime() {
    if (started_ && !quit_) quit();
    // The world holds raw pointers to the preferences and the platform, so it goes before them.
    world_.reset();
}

bool GameRuntime::start(std::string& error) {
    registerTypesOnce();
    // Seeded before the world exists, so random numbers drawn during setup and scene loading
    // repeat as well.
    if (options_.seed) platform_.seedRandom(*options_.seed);
    prefs_ = std::make_unique<PreferenceStore>(options_.dataDir / "prefs.json");
    prefs_->load();
    world_ = std::make_unique<World>();
    world_->setPlatform(&platform_);
    world_->setPrefs(prefs_.get());
    world_->setAssetRoot(options_.assetRoot);
    loadLinksConfig(options_.assetRoot);
    LevelTables::loadCurrent(options_.assetRoot); // each problem is an error line; such levels are refused
    registerClipLengths(soundsFolder()); // so headless runs know how long each sound is
    installGameSystems(*world_, options_);
    world_->addSystem<Captions>();
    if (options_.settings) world_->addSystem<SettingsAccess>(options_.settings);
    // Set before the scene loads, so after a failed load the destructor still goes through quit().
    started_ = true;
    platform_.runStartupHooks();
    std::string first = options_.firstScene.empty() ? scenes::kFirstScene : options_.firstScene;
    if (options_.replay) {
        // Runs once the systems are installed and before the scene loads; the recorded scene then
        // replaces firstScene.
        startFromReplay(*world_, platform_, *options_.replay);
        first = options_.replay->start.scene;
    }
    if (!world_->loadSceneNow(first)) {
        error = world_->lastLoadError();
        return false;
    }
    return true;
}

void GameRuntime::step(const InputState& input, float realDeltaSeconds) {
    if (!world_ || quit_ || background_) return; // a hidden app runs no frames
    world_->makeCurrent();
    world_->frame(input, realDeltaSeconds);
}

std::filesystem::path GameRuntime::soundsFolder() const {
    return options_.soundsFolder.empty() ? options_.assetRoot / "sounds" : options_.soundsFolder;
}

bool GameRuntime::quitRequested() const { return platform_.quitRequested(); }

void GameRuntime::enterBackground() {
    if (background_ || !world_ || quit_) return;
    background_ = true;
    world_->makeCurrent();
    if (auto* recorder = world_->system<RunRecorder>()) recorder->appLifecycle(true);
    world_->applicationPause(true);
    // A hidden app may be ended without another word: what is stored must be on disk now.
    if (prefs_->dirty() && !prefs_->save()) Log::warning("preferences not saved on going to the background");
}

void GameRuntime::enterForeground() {
    if (!background_ || !world_ || quit_) return;
    background_ = false;
    world_->makeCurrent();
    if (auto* recorder = world_->system<RunRecorder>()) recorder->appLifecycle(false);
    world_->applicationPause(false);
}

void GameRuntime::quit() {
    if (quit_ || !world_) return;
    // Set first, so a quit() reached again from the calls below returns at once.
    quit_ = true;
    world_->makeCurrent();
    platform_.notifyQuitting();
    world_->applicationQuit();
    // Shutting down ends the scene too: its components' onDestroy steps run (they may save).
    world_->destroyAllNow();
    // Comes last, so preference changes made by the quit and onDestroy steps reach the disk too.
    if (prefs_->dirty() && !prefs_->save()) Log::warning("preferences not saved at quit");
}

} // namespace siren
