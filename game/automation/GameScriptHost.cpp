#include "game/automation/GameScriptHost.h"

#include <chrono>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/HeadlessPlatform.h"
#include "game/ProcessState.h"
#include "game/ads/AdScriptProvider.h"
#include "game/ads/AdServices.h"
#include "game/automation/GameConsts.h"
#include "game/automation/ScriptedAutopilot.h"
#include "game/core/GameConstants.h"
#include "game/replay/RunRecorder.h"
#include "engine/automation/ScriptParser.h"
#include "packages/analyticsdk/JsonLinesAnalytics.h"

namespace siren {

namespace {

// The current runtime's own service: a restarted runtime has a fresh one, counted from its start.
const JsonLinesAnalytics* recordingService() { return AdServices::analytics(); }

ScriptEvent toScriptEvent(const AnalyticsEvent& e) {
    ScriptEvent s;
    s.sequence = e.sequence;
    switch (e.kind) {
    case AnalyticsKind::Custom:
        s.kind = ScriptEvent::Kind::Custom;
        s.id = e.id;
        break;
    case AnalyticsKind::Progression:
        s.kind = ScriptEvent::Kind::Progression;
        s.fields = {progressionStatusName(e.status), e.progression1, e.progression2, std::to_string(e.score)};
        break;
    case AnalyticsKind::Ad:
        s.kind = ScriptEvent::Kind::Ad;
        s.fields = {adActionName(e.action), adTypeName(e.adType), e.networkName, e.placement};
        break;
    default: s.kind = ScriptEvent::Kind::Other; break;
    }
    return s;
}

} // namespace

GameScriptHost::GameScriptHost(RuntimeOptions options)
    : options_(std::move(options)), platform_(std::make_unique<HeadlessPlatform>()) {
    registerGameConsts(consts_);
}

GameScriptHost::~GameScriptHost() {
    if (runtime_ && !runtime_->hasQuit()) runtime_->quit();
    runtime_.reset();
}

bool GameScriptHost::start(std::string& error) {
    options_.settings = &settings_;
    runtime_ = std::make_unique<GameRuntime>(*platform_, options_);
    return runtime_->start(error);
}

World& GameScriptHost::world() { return runtime_->world(); }

void GameScriptHost::step(const InputState& input) {
    constexpr auto kFrame = std::chrono::microseconds(16667);
    platform_->advance(kFrame);
    runtime_->step(input, 1.0f / 60.0f);
}

bool GameScriptHost::quitRequested() const { return runtime_->quitRequested(); }

void GameScriptHost::quit() { runtime_->quit(); }

bool GameScriptHost::restart(std::string& error) {
    runtime_->quit();
    auto now = platform_->now();
    auto reach = platform_->internetReachability();
    runtime_.reset();
    resetProcessState();
    // A fresh platform: quit flags, start-up hooks and opened addresses belong to one program run.
    platform_ = std::make_unique<HeadlessPlatform>();
    platform_->setNow(now);
    platform_->setReachability(reach);
    return start(error);
}

const ScriptProviders& GameScriptHost::providers() {
    ScriptProviders& p = providers_;
    p = ScriptProviders{};
    p.consts = &consts_;
    p.headless = platform_.get();
    p.openedAddresses = [this] { return platform_->openedUrls(); };
    p.playerVehicle = [this]() -> GameObject* { return runtime_->world().findWithTag(tags::kPlayer); };
    if (recordingService()) {
        p.analyticsEvents = [] {
            std::vector<ScriptEvent> out;
            const JsonLinesAnalytics* a = recordingService();
            if (!a) return out;
            for (const AnalyticsEvent& e : a->events()) out.push_back(toScriptEvent(e));
            return out;
        };
    }
    p.velocityOf = [](const GameObject& o) -> std::optional<Vec3> {
        if (const Rigidbody* rb = o.getComponent<Rigidbody>()) return rb->velocity();
        return std::nullopt;
    };
    p.placeVehicle = [](GameObject& vehicle, Vec3 position, Quat rotation) {
        vehicle.setPositionAndRotation(position, rotation);
        // Setting the pose keeps the body's velocity: stop it, so the car stands where it was put.
        if (Rigidbody* rb = vehicle.getComponent<Rigidbody>()) {
            rb->setVelocity(Vec3(0));
            rb->setAngularVelocity(Vec3(0));
        }
    };
    p.ads = adScriptProvider();
    p.settings = settingsService(runtime_->world()); // ours, or what a layer put in their place
    p.appLifecycle = [this](bool background) {
        if (background) runtime_->enterBackground();
        else runtime_->enterForeground();
    };
    // A recorded run keeps the commands that change the game, to run them again in a replay.
    p.commandStarting = [this](const ScriptCommand&) {
        if (auto* recorder = runtime_->world().system<RunRecorder>()) recorder->commandStarting();
    };
    p.commandRan = [this](const ScriptCommand& c, bool ran) {
        if (auto* recorder = runtime_->world().system<RunRecorder>()) recorder->commandRan(formatScriptCommand(c), ran);
    };
    // The autopilot drives the player vehicle to the current objective, level after level (only
    // in the gameplay scene).
    p.autopilot = scriptedAutopilotProvider(runtime_->world());
    return p;
}

} // namespace siren
