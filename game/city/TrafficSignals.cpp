/*
 * Turns the world clock into each light's colour by arithmetic alone, so no light keeps a timer of
 * its own. signalColour() is the pure calculation; update() runs it for every light and touches
 * only the lenses whose colour changed.
 */
#include "game/city/TrafficSignals.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

SignalColour signalColour(double time, float offset, bool alongZ, const SignalTiming& timing) {
    const double cycle = timing.cycle();
    double t = std::fmod(time + offset, cycle);
    // fmod keeps the sign of its first operand, so a negative sum is lifted back into the cycle.
    if (t < 0) t += cycle;
    // The street along X runs half a cycle behind the one along Z.
    if (!alongZ) t = std::fmod(t + cycle * 0.5, cycle);
    // With the default timing the cycle is 31 s: the Z street is green to 11, amber to 14, then
    // red. The X street, 15.5 s behind, turns green 1.5 s after that.
    if (t < timing.green) return SignalColour::Green;
    if (t < timing.green + timing.amber) return SignalColour::Amber;
    return SignalColour::Red;
}

void SignalLenses::update() {
    // Both tables are indexed by SignalColour, so their order must follow the enum.
    static const char* const kMaterial[] = {"signal_red_lit", "signal_amber_lit", "signal_green_lit"};
    static const float kHeight[] = {kRedHeight, kAmberHeight, kGreenHeight};
    const double now = world().time().time;
    for (Light& l : lights_) {
        const int c = static_cast<int>(signalColour(now, l.offset, l.alongZ, timing));
        if (c == l.shown) continue;
        l.shown = c;
        l.lens->materials = {kMaterial[c]};
        l.lens->gameObject().setLocalPosition({0, kHeight[c], kLensFront});
    }
}

} // namespace siren
