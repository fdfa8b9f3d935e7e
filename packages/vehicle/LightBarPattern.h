#pragma once
// How a police light bar flashes: for a siren mode, a moment and the bar's lamp segments, how bright
// each segment is (0 dark .. 1 full). The bar has a red group on the left and a blue group on the
// right, each of `segments` lamps, 1 the outermost.
//
// - Steady (the siren's On mode): the two groups take turns, all their lamps at once.
// - Wail: each group in turn sweeps its lamps from the outermost inwards, then goes dark (calm:
//   the lamps join in from the outermost and fade together).
// - Yelp: the groups take turns quickly, lighting their odd lamps (1, 3, ...) at one turn and
//   their even ones at the next (a lone lamp every turn).
//
// Flashing is kept safe: a group counts as one area of the screen (its lamps sit side by side), and
// no group, hence no lamp, lights up more than `maxFlashesPerSecond` times in any one second. Each
// group flashes once a cycle, at an even pace, at the mode's own rate (steady 1.5, wail 1, yelp
// 2.85 a second) or, where that is more, kLimitShare of the limit, so that no second ever holds
// one flash more. With `calm` (the player's reduce flashing) the lamps also swell and fade instead
// of switching, and never go fully dark: each flash is a softer change of light.
#include <cstdint>
#include <vector>

namespace siren {

enum class SirenMode : int32_t { Off = 0, On = 1, Wail = 2, Yelp = 3 };

struct LightBarState {
    std::vector<float> red, blue; // each segment's brightness, outermost first
    float redGroup = 0, blueGroup = 0; // the group's mean brightness (its glow and light pool)
};

struct LightBarPattern {
    static constexpr float kSteadyRate = 1.5f; // flashes a second of each group
    static constexpr float kWailRate = 1.0f;
    static constexpr float kYelpRate = 2.85f;
    static constexpr float kLimitShare = 0.95f;
    static constexpr float kCalmFloor = 0.3f; // a calm lamp's darkest

    // Flashes a second of each group in `mode` under the limit; 0 when it does not flash.
    static float flashRate(SirenMode mode, float maxFlashesPerSecond);
    // Seconds of one cycle: both groups' turns, one flash of each.
    static float cycleSeconds(SirenMode mode, float maxFlashesPerSecond);
    static LightBarState at(SirenMode mode, double seconds, int segments, float maxFlashesPerSecond, bool calm);
};

} // namespace siren
