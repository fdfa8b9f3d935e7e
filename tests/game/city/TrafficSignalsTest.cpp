// The traffic lights' cycle, and the lit lenses that show it.
#include <gtest/gtest.h>

#include "game/city/TrafficSignals.h"

namespace siren {
namespace {

// Both streets share one cycle: alongZ opens at 0 and alongX at 15.5, once 11 + 3 + 1.5 s have
// passed. Times outside the cycle wrap into it: 31016 becomes 16, where alongX is green, and -20
// becomes 11, where alongZ turns amber.
TEST(SignalCycle, EachStreetRunsGreenAmberRedInTurn) {
    const SignalTiming t; // 11 s green, 3 s amber, 1.5 s all red; the cycle is 31 s
    struct Case {
        double time;
        SignalColour alongZ, alongX;
    } cases[] = {
        {0.0, SignalColour::Green, SignalColour::Red},   {10.9, SignalColour::Green, SignalColour::Red},
        {11.0, SignalColour::Amber, SignalColour::Red},  {13.9, SignalColour::Amber, SignalColour::Red},
        {14.0, SignalColour::Red, SignalColour::Red},    {15.4, SignalColour::Red, SignalColour::Red},
        {15.5, SignalColour::Red, SignalColour::Green},  {26.4, SignalColour::Red, SignalColour::Green},
        {26.5, SignalColour::Red, SignalColour::Amber},  {29.5, SignalColour::Red, SignalColour::Red},
        {31.0, SignalColour::Green, SignalColour::Red},  {31.0 * 1000 + 16, SignalColour::Red, SignalColour::Green},
        {-1.0, SignalColour::Red, SignalColour::Red},    {-20.0, SignalColour::Amber, SignalColour::Red},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signalColour(c.time, 0, true, t), c.alongZ) << "at " << c.time;
        EXPECT_EQ(signalColour(c.time, 0, false, t), c.alongX) << "at " << c.time;
    }
    // An offset starts the junction's cycle earlier.
    EXPECT_EQ(signalColour(0.0, 12.0f, true, t), SignalColour::Amber);
    // The offset is added to the time, so 0 + 16 lies past the 15.5 s mark where alongX turns
    // green.
    EXPECT_EQ(signalColour(0.0, 16.0f, false, t), SignalColour::Green);
}

TEST(SignalCycle, TheTwoStreetsAreNeverBothOpen) {
    // The cycles last 31, 15 and 52 s, so 120 s of samples from -40 cover more than two of each,
    // negative times included.
    for (const SignalTiming t : {SignalTiming{}, SignalTiming{5, 2, 0.5f}, SignalTiming{20, 4, 2}})
        for (float offset : {0.0f, 7.3f, 29.9f})
            for (double time = -40; time < 80; time += 0.05) {
                // Amber counts as open too, so one street's amber may not overlap the other's
                // green.
                const bool z = signalColour(time, offset, true, t) != SignalColour::Red;
                const bool x = signalColour(time, offset, false, t) != SignalColour::Red;
                ASSERT_FALSE(z && x) << "at " << time << " offset " << offset;
            }
}

} // namespace
} // namespace siren
