// The daily reward's stored date ("savedTime" in prefs.json): a date the clock can hold, which
// encodes back to itself, or nothing.
#include "game/core/DailyReward.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(storeddate) {
    auto when = siren::daily::decode(std::string(input));
    if (!when) return;
    if (siren::daily::decode(siren::daily::encode(*when)) != when) siren::fuzz::fail("a stored date changed through encode and decode");
}
