// WAV headers: an accepted file gives a finite, non-negative length.
#include <cmath>

#include "engine/audio/WavInfo.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(wav) {
    std::string error;
    auto info = siren::parseWavInfo(input, error);
    if (!info) return;
    const float seconds = info->seconds();
    if (!std::isfinite(seconds) || seconds < 0) siren::fuzz::fail("an accepted WAV has the length " + std::to_string(seconds));
}
