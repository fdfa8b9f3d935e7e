#pragma once
// The automation's view of the real game: a GameRuntime on the headless platform. The platform
// clock moves 1/60 s with every frame (and when a script sets or advances it); `restart` builds a
// fresh runtime on the same data folder, keeping the clock, the network answer and the player's
// settings (in memory), as a device would across a relaunch.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/automation/ConstRegistry.h"
#include "engine/automation/ScriptHost.h"
#include "engine/platform/SettingsService.h"
#include "game/GameRuntime.h"

namespace siren {

class HeadlessPlatform;

class GameScriptHost final : public ScriptHost {
public:
    explicit GameScriptHost(RuntimeOptions options);
    ~GameScriptHost() override;

    // Starts the game (first scene loaded). False with `error`.
    bool start(std::string& error);

    World& world() override;
    void step(const InputState& input) override;
    bool quitRequested() const override;
    void quit() override;
    bool restart(std::string& error) override;
    const ScriptProviders& providers() override;

    GameRuntime& runtime() { return *runtime_; }
    HeadlessPlatform& platform() { return *platform_; }
    MemorySettings& settings() { return settings_; }

private:
    RuntimeOptions options_;
    std::unique_ptr<HeadlessPlatform> platform_;
    std::unique_ptr<GameRuntime> runtime_;
    ConstRegistry consts_;
    ScriptProviders providers_;
    // The player's settings, kept across a restart as a device keeps its settings file.
    MemorySettings settings_;
};

} // namespace siren
