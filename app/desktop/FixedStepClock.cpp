/*
 * Turns uneven display time into whole world steps, carrying the unspent remainder in owed_.
 */
#include "app/desktop/FixedStepClock.h"

#include <cmath>

namespace siren {

int FixedStepClock::advance(double realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds < 0) realSeconds = 0;
    if (std::fabs(realSeconds - kStep) < 0.0005) realSeconds = kStep;
    owed_ += realSeconds;
    // The 1e-9 keeps rounding error from holding back a step that is due.
    int steps = int(std::floor(owed_ / kStep + 1e-9));
    if (steps > kMaxStepsPerCall) {
        steps = kMaxStepsPerCall;
        owed_ = 0;
        return steps;
    }
    owed_ -= steps * kStep;
    if (owed_ < 0) owed_ = 0;
    return steps;
}

} // namespace siren
