// sound-report FILE.wav...: the figures of a recorded mix (siren-city --audio-out) or of a clip:
// length, sample peak, integrated and loudest-moment loudness, and how much of it sits near full scale.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/sound-analysis/Loudness.h"
#include "tools/sound-analysis/WavFile.h"

int main(int argc, char** argv) {
    using namespace siren::sound;
    if (argc < 2) {
        std::fprintf(stderr, "usage: sound-report FILE.wav...\n");
        return 2;
    }
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        Sound s;
        std::string error;
        if (!readWavFile(argv[i], s, error)) {
            std::fprintf(stderr, "sound-report: %s\n", error.c_str());
            ++failed;
            continue;
        }
        const LoudnessFigures l = measureLoudness(s.samples, s.channels, s.rate);
        size_t nearFull = 0;
        for (float v : s.samples) nearFull += std::fabs(v) >= 0.99f;
        std::printf("%s: %.1f s, %d Hz, %d channels; peak %.2f dBFS; loudness %.1f LUFS integrated, "
                    "%.1f LUFS loudest 400 ms; %zu samples at full scale\n",
                    argv[i], s.seconds(), s.rate, s.channels, toDecibels(peakOf(s)), l.integrated, l.momentaryMax,
                    nearFull);
    }
    return failed ? 1 : 0;
}
