#include "game/replay/Replay.h"

#include <cstdio>

#include "game/core/BestTimes.h"

namespace siren {

namespace {

const char* endName(ReplayEnd end) {
    switch (end) {
    case ReplayEnd::Completed: return "completed";
    case ReplayEnd::Failed: return "failed";
    case ReplayEnd::Refused: return "refused";
    case ReplayEnd::None: break;
    }
    return "not ended";
}

std::string position(const ReplayOutcome& o) {
    if (!o.vehicle) return "no vehicle";
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", o.vehicleMillimetres[0] / 1000.0,
                  o.vehicleMillimetres[1] / 1000.0, o.vehicleMillimetres[2] / 1000.0);
    return buf;
}

} // namespace

std::string describeOutcome(const ReplayOutcome& o) {
    std::string s = endName(o.end);
    if (o.runMillis >= 0) s += " in " + bestTimes::timeText(o.runMillis);
    s += ", " + std::to_string(o.coins) + " coins, the vehicle at " + position(o) + " after " +
         std::to_string(o.frames) + " frames";
    return s;
}

std::string outcomeDifferences(const ReplayOutcome& a, const ReplayOutcome& b) {
    std::string out;
    auto add = [&](const std::string& what, const std::string& recorded, const std::string& replayed) {
        out += (out.empty() ? "" : "; ") + what + " " + recorded + " recorded, " + replayed + " replayed";
    };
    if (a.end != b.end) add("end", endName(a.end), endName(b.end));
    if (a.runMillis != b.runMillis) add("time", std::to_string(a.runMillis) + " ms", std::to_string(b.runMillis) + " ms");
    if (a.coins != b.coins) add("coins", std::to_string(a.coins), std::to_string(b.coins));
    if (a.vehicle != b.vehicle || a.vehicleMillimetres != b.vehicleMillimetres)
        add("vehicle", position(a), position(b));
    if (a.frames != b.frames) add("frames", std::to_string(a.frames), std::to_string(b.frames));
    if (a.stop != b.stop)
        add("stop", a.stop == ReplayStop::Quit ? "by quitting" : "by a scene load",
            b.stop == ReplayStop::Quit ? "by quitting" : "by a scene load");
    return out;
}

} // namespace siren
