// The light bar's flashing, sampled finely over several seconds as a screen would show it.
#include "packages/vehicle/LightBarPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace siren {
namespace {

constexpr int kSamplesPerSecond = 600;

// The sample numbers at which a light (one value a sample) comes on: rises through `threshold`.
std::vector<int> onsets(const std::function<float(double)>& light, double seconds, float threshold) {
    std::vector<int> at;
    bool lit = false;
    for (int i = 0; i < int(seconds * kSamplesPerSecond); ++i) {
        const bool now = light(double(i) / kSamplesPerSecond) > threshold;
        if (now && !lit) at.push_back(i);
        lit = now;
    }
    return at;
}

// The most onsets within any one second.
int mostInOneSecond(const std::vector<int>& at) {
    int most = 0;
    for (size_t i = 0; i < at.size(); ++i) {
        size_t j = i;
        while (j < at.size() && at[j] < at[i] + kSamplesPerSecond) ++j;
        most = std::max(most, int(j - i));
    }
    return most;
}

float brightest(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); }

// Every mode, for every player and bar: no group and no lamp lights up more often than the limit
// in any second, the groups take turns, and the bar still flashes at the mode's pace.
TEST(LightBarPattern, NoLampNorGroupFlashesMoreThanTheLimitInAnySecond) {
    struct Player {
        float limit;
        bool calm;
    };
    for (SirenMode mode : {SirenMode::On, SirenMode::Wail, SirenMode::Yelp})
        for (Player p : {Player{3, false}, Player{1, true}, Player{3, true}})
            for (int segments : {1, 2, 3}) {
                SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << ", limit " << p.limit << (p.calm ? " calm" : "")
                                                  << ", " << segments << " segments");
                const float mid = p.calm ? (1 + LightBarPattern::kCalmFloor) / 2 : 0.5f;
                auto bar = [&](double t) { return LightBarPattern::at(mode, t, segments, p.limit, p.calm); };
                const double seconds = 12;
                for (bool red : {true, false}) {
                    auto group = [&](double t) {
                        LightBarState s = bar(t);
                        return brightest(red ? s.red : s.blue);
                    };
                    const std::vector<int> flashes = onsets(group, seconds, mid);
                    EXPECT_LE(mostInOneSecond(flashes), int(p.limit)) << (red ? "red" : "blue") << " group";
                    const float rate = LightBarPattern::flashRate(mode, p.limit);
                    EXPECT_GE(int(flashes.size()), int(rate * seconds) - 1) << "it still flashes";
                    for (int lamp = 0; lamp < segments; ++lamp) {
                        auto one = [&](double t) {
                            LightBarState s = bar(t);
                            return (red ? s.red : s.blue)[size_t(lamp)];
                        };
                        EXPECT_LE(mostInOneSecond(onsets(one, seconds, mid)), int(p.limit)) << "lamp " << lamp + 1;
                    }
                }
                for (int i = 0; i < int(seconds * kSamplesPerSecond); i += 7) {
                    LightBarState s = bar(double(i) / kSamplesPerSecond);
                    ASSERT_FALSE(brightest(s.red) > mid && brightest(s.blue) > mid) << "both groups lit at " << i;
                }
            }
}

// What each mode looks like within a turn of the red group (the first half of a cycle).
TEST(LightBarPattern, EachModeHasItsOwnShape) {
    auto redAt = [](SirenMode m, double shareOfCycle, int64_t cycle = 0) {
        const double t = (double(cycle) + shareOfCycle) * LightBarPattern::cycleSeconds(m, 3);
        return LightBarPattern::at(m, t, 3, 3, false).red;
    };
    // Steady: all three lamps at once.
    EXPECT_EQ(redAt(SirenMode::On, 0.1), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(redAt(SirenMode::On, 0.6), (std::vector<float>{0, 0, 0}));
    // Wail: one lamp at a time, from the outermost in.
    EXPECT_EQ(redAt(SirenMode::Wail, 0.05), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(redAt(SirenMode::Wail, 0.2), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(redAt(SirenMode::Wail, 0.4), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(redAt(SirenMode::Wail, 0.48), (std::vector<float>{0, 0, 0}));
    // Yelp: the odd lamps at one turn, the even one at the next; quicker than steady.
    EXPECT_EQ(redAt(SirenMode::Yelp, 0.2, 0), (std::vector<float>{1, 0, 1}));
    EXPECT_EQ(redAt(SirenMode::Yelp, 0.2, 1), (std::vector<float>{0, 1, 0}));
    EXPECT_GT(LightBarPattern::flashRate(SirenMode::Yelp, 3), LightBarPattern::flashRate(SirenMode::On, 3));
    // The group's light is its lamps' mean (the glow and the pool on the road).
    LightBarState s = LightBarPattern::at(SirenMode::Yelp, 0.1 * LightBarPattern::cycleSeconds(SirenMode::Yelp, 3), 3, 3, false);
    EXPECT_FLOAT_EQ(s.redGroup, 2.0f / 3);
    EXPECT_EQ(s.blueGroup, 0);
}

// Calm lamps swell and fade between the floor and full; the others switch between dark and full;
// off is dark.
TEST(LightBarPattern, CalmLampsNeverGoDarkAndOffIsDark) {
    float calmLowest = 1, calmHighest = 0, lowest = 1, highest = 0;
    for (int i = 0; i < 3 * kSamplesPerSecond; ++i) {
        const double t = double(i) / kSamplesPerSecond;
        LightBarState calm = LightBarPattern::at(SirenMode::On, t, 2, 1, true);
        LightBarState sharp = LightBarPattern::at(SirenMode::On, t, 2, 3, false);
        for (float v : calm.red) calmLowest = std::min(calmLowest, v), calmHighest = std::max(calmHighest, v);
        for (float v : sharp.red) lowest = std::min(lowest, v), highest = std::max(highest, v);
        LightBarState off = LightBarPattern::at(SirenMode::Off, t, 2, 3, false);
        ASSERT_EQ(brightest(off.red) + brightest(off.blue), 0);
    }
    EXPECT_GE(calmLowest, LightBarPattern::kCalmFloor);
    EXPECT_GT(calmHighest, 0.98f);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 1);
}

TEST(LightBarPattern, OddInputsGiveAPlainBar) {
    // No limit, or one that is not a number, still turns slowly; a bar of no lamps has one a side.
    for (float limit : {0.0f, -2.0f, NAN, INFINITY}) {
        SCOPED_TRACE(limit);
        const float rate = LightBarPattern::flashRate(SirenMode::Yelp, limit);
        EXPECT_GT(rate, 0);
        EXPECT_LE(rate, LightBarPattern::kYelpRate);
    }
    LightBarState s = LightBarPattern::at(SirenMode::On, 0.1, 0, 3, false);
    EXPECT_EQ(s.red.size(), 1u);
    EXPECT_EQ(s.blue.size(), 1u);
    s = LightBarPattern::at(SirenMode::On, NAN, 3, 3, false);
    EXPECT_EQ(brightest(s.red) + brightest(s.blue), 0);
    s = LightBarPattern::at(SirenMode::Wail, -7.3, 3, 3, false); // before the start: the same pattern
    EXPECT_EQ(s.red.size(), 3u);
}

} // namespace
} // namespace siren
