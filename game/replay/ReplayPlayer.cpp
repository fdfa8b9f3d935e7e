/*
 * Turns the recorded event list back into live input, one frame at a time. stepFrame walks the
 * list with event_ while next_ counts frames from 1; runEvent either changes input_, which carries
 * over to later frames, or acts on the world at once. The host then runs the frame with input_.
 * playWholeReplay repeats this until finished(), takes outcome() from the world's RunRecorder, and
 * has replayVerdict compare it with the recorded outcome.
 */
#include "game/replay/ReplayPlayer.h"

#include <cstdio>
#include <ostream>

#include "engine/automation/ScriptHost.h"
#include "engine/automation/ScriptParser.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/ads/AdSystem.h"
#include "game/ads/ReplayingAdNetwork.h"
#include "game/replay/RunRecorder.h"

namespace siren {

// runner_ writes its errors to commandErrors_, which must stay declared before it, as members are
// built in declaration order. The body reads replay_ because the parameter has been moved from.
ReplayPlayer::ReplayPlayer(std::shared_ptr<const Replay> replay, ScriptHost& host)
    : replay_(std::move(replay)), host_(host), runner_(host, commandErrors_) {
    // Events hold changes alone, so keys and axes already in use when the run began have to be set
    // here.
    input_.down = replay_->start.input.last.down;
    input_.axes = replay_->start.input.last.axes;
}

// next_ is the frame still to be played, so this can be true just before the last stepFrame call
// and is false after it.
bool ReplayPlayer::lastFrameLoadsAScene() const {
    return next_ == replay_->outcome.frames && replay_->outcome.stop == ReplayStop::SceneLoad;
}

bool ReplayPlayer::runEvent(const ReplayEvent& e, std::string& error) {
    World& world = host_.world();
    const std::string at = "frame " + std::to_string(e.frame) + ": ";
    switch (e.kind) {
    case ReplayEvent::Kind::Keys:
        // The event carries the whole key state, one bit per key: keys = 5 (binary 101) holds keys
        // 0 and 2 and lets go of the others.
        for (size_t k = 0; k < input_.down.size(); ++k) input_.down[k] = (e.keys >> k) & 1;
        return true;
    case ReplayEvent::Kind::Axis: input_.axes[e.index] = e.value; return true;
    case ReplayEvent::Kind::Ad: return true; // handed to the network before the frame's events
    case ReplayEvent::Kind::Command: {
        Script script;
        std::string why;
        // A parse failure leaves its reason in why, a failed run leaves it in this stream. It is
        // emptied first so that an earlier command's text cannot show up in the message.
        commandErrors_.str("");
        if (!parseScript(e.text, "replay", script, why) || runner_.run(script) != 0) {
            error = at + "the recorded command '" + printableForLog(e.text) + "' failed: " +
                    (why.empty() ? commandErrors_.str() : why);
            while (!error.empty() && error.back() == '\n') error.pop_back();
            return false;
        }
        return true;
    }
    case ReplayEvent::Kind::Click:
    case ReplayEvent::Kind::Hold: {
        GameObject* o = world.find(e.text);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        // A hold sets the flag without clicking. If the button is missing, b is null and the event
        // drops through to the message shared with clicks.
        if (e.kind == ReplayEvent::Kind::Hold && b) {
            b->pressed = e.index != 0;
            return true;
        }
        if (b && b->click()) return true;
        error = at + "the recorded run " + (e.kind == ReplayEvent::Kind::Click ? "clicked" : "held") + " the button '" +
                printableForLog(e.text) + "', which is not there to " +
                (e.kind == ReplayEvent::Kind::Click ? "click" : "hold") + " now";
        return false;
    }
    }
    return true;
}

bool ReplayPlayer::stepFrame(std::string& error) {
    if (finished()) return false;
    World& world = host_.world();
    world.makeCurrent();
    const auto& events = replay_->events;
    // Kept aside because next_ has already moved on when a mismatch is reported.
    const uint32_t frame = next_;
    // The network's words first: a click before the frame may ask whether an ad is ready.
    AdSystem* ads = world.system<AdSystem>();
    ReplayingAdNetwork* tape = ads ? ads->replayingNetwork() : nullptr;
    std::vector<AdTapeEntry> said;
    // Looks ahead with its own index; event_ must stay put, since the loop after it goes over the
    // same events again in recorded order.
    for (size_t k = event_; k < events.size() && events[k].frame == frame; ++k)
        if (events[k].kind == ReplayEvent::Kind::Ad) said.push_back(events[k].ad);
    if (tape) tape->feed(said);
    for (; event_ < events.size() && events[event_].frame == frame; ++event_)
        if (!runEvent(events[event_], error)) return false;
    // Read after the events, so a scene load made by a recorded command is not taken for the end
    // of the run.
    const uint64_t loads = world.sceneLoads();
    host_.step(input_);
    ++next_;
    if (tape && !tape->mismatch().empty()) {
        error = "frame " + std::to_string(frame) + ": not as recorded: " + tape->mismatch();
        return false;
    }
    // The run's scene was left: the run is over, whatever the recording says.
    if (host_.world().sceneLoads() != loads) stopped_ = true;
    return true;
}

ReplayOutcome ReplayPlayer::outcome() const {
    auto* recorder = host_.world().system<RunRecorder>();
    if (!recorder) return {};
    // After a scene load the recorder has closed the run and lastRun() holds its outcome.
    // Otherwise the run is still open after its last frame, and its present state counts as a
    // quit.
    if (stopped_ && recorder->lastRun()) return recorder->lastRun()->outcome;
    return recorder->outcomeNow(ReplayStop::Quit);
}

std::string describeReplay(const Replay& r) {
    int mode = 1, level = 1, vehicle = 1;
    bool free = false;
    for (auto& [name, value] : r.start.shared) {
        if (name == "activeMode") mode = std::atoi(value.c_str());
        if (name == "activeLevel") level = std::atoi(value.c_str());
        if (name == "activeCharacter") vehicle = std::atoi(value.c_str());
        if (name == "freeModeRequested") free = value == "true";
    }
    char seconds[32];
    // Frames count as sixtieths of a second: 5400 frames print as 90.0 s.
    std::snprintf(seconds, sizeof seconds, "%.1f", r.outcome.frames / 60.0);
    std::string what = free ? "free mode" : "mode " + std::to_string(mode == 1 ? 1 : 2) + ", level " + std::to_string(level);
    return "replay of " + what + " with vehicle " + std::to_string(vehicle) + " (siren-city " +
           printableForLog(r.gameVersion, 40) + "): " + std::to_string(r.outcome.frames) + " frames, " + seconds + " s";
}

std::string replayVerdict(const Replay& r, const ReplayOutcome& replayed, bool& same) {
    const std::string differences = outcomeDifferences(r.outcome, replayed);
    same = differences.empty();
    if (same) return "replay: " + describeOutcome(replayed) + ", as recorded";
    return "replay: not as recorded: " + differences;
}

int playWholeReplay(ReplayPlayer& player, std::ostream& report) {
    report << describeReplay(player.replay()) << "\n";
    std::string error;
    // stepFrame also returns false once finished, without a message. Testing finished() first
    // means that false in this loop is a real failure with error filled in.
    while (!player.finished())
        if (!player.stepFrame(error)) {
            report << "replay: " << error << "\n";
            return 1;
        }
    bool same = false;
    report << replayVerdict(player.replay(), player.outcome(), same) << "\n";
    return same ? 0 : 1;
}

} // namespace siren
