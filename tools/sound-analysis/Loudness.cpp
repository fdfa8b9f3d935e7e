/*
 * Turns interleaved samples into two loudness figures. Each channel runs through a shelf and then
 * a high-pass, and the squared results add up to one energy value per frame. A running total of
 * those energies yields the mean of each overlapping block; the blocks give the loudest moment
 * and, after two gating passes, the integrated figure. Averages are taken over mean squares, never
 * over LUFS values.
 */
#include "tools/sound-analysis/Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace siren::sound {

namespace {

constexpr double kSilence = -70;

// Holds the filter's memory as well as its coefficients, so one Biquad serves one channel from
// first frame to last; sharing it would leak one channel's history into the next.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages from their analogue prototypes, so any sample rate gets the curve
// the standard gives as 48 kHz coefficients.
Biquad highShelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // Bilinear transform with the corner prewarped. The result has gain 1 at 0 Hz and vh, about
    // 1.585 (+4 dB), at half the sample rate.
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2 * (k * k - 1) / a0;
    f.a2 = (1 - k / q + k * k) / a0;
    return f;
}

Biquad highPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate);
    const double a0 = 1 + k / q + k * k;
    Biquad f;
    // These three terms add up to 0, so a constant offset in the samples fades out of the
    // measurement.
    f.b0 = 1;
    f.b1 = -2;
    f.b2 = 1;
    f.a1 = 2 * (k * k - 1) / a0;
    f.a2 = (1 - k / q + k * k) / a0;
    return f;
}

double lufsOf(double meanSquare) { return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : kSilence; }

} // namespace

LoudnessFigures measureLoudness(const std::vector<float>& samples, int channels, int rate) {
    LoudnessFigures r;
    if (channels < 1 || rate < 1) return r;
    const size_t frames = samples.size() / size_t(channels);
    if (frames == 0) return r;

    // The K-weighted energy of every frame, summed over the channels.
    std::vector<double> energy(frames, 0.0);
    for (int c = 0; c < channels; ++c) {
        Biquad shelf = highShelf(rate), pass = highPass(rate);
        for (size_t i = 0; i < frames; ++i) {
            const double y = pass.run(shelf.run(samples[i * size_t(channels) + size_t(c)]));
            energy[i] += y * y;
        }
    }
    // Prefix sums make every block's mean one subtraction.
    std::vector<double> sum(frames + 1, 0.0);
    for (size_t i = 0; i < frames; ++i) sum[i + 1] = sum[i] + energy[i];

    // At 22050 Hz a block is 8820 frames and a step 2205.
    const size_t block = std::max<size_t>(1, size_t(std::lround(0.4 * rate)));
    const size_t step = std::max<size_t>(1, block / 4);
    std::vector<double> blocks;
    if (frames <= block) {
        blocks.push_back(sum[frames] / double(frames));
    } else {
        for (size_t start = 0; start + block <= frames; start += step)
            blocks.push_back((sum[start + block] - sum[start]) / double(block));
    }

    // Gating: blocks below -70 LUFS are silence; then blocks more than 10 LU below the mean of
    // the rest are left out too.
    double gatedSum = 0;
    size_t gatedCount = 0;
    for (double z : blocks) {
        r.momentaryMax = std::max(r.momentaryMax, lufsOf(z));
        if (lufsOf(z) > kSilence) {
            gatedSum += z;
            ++gatedCount;
        }
    }
    if (gatedCount == 0) return r;
    // Blocks at -20, -20 and -50 LUFS average about -21.8, so the gate sits at -31.8; the -50
    // block drops out and the result is -20.
    const double relativeGate = lufsOf(gatedSum / double(gatedCount)) - 10;
    double keptSum = 0;
    size_t keptCount = 0;
    for (double z : blocks)
        if (lufsOf(z) > kSilence && lufsOf(z) > relativeGate) {
            keptSum += z;
            ++keptCount;
        }
    r.integrated = keptCount ? lufsOf(keptSum / double(keptCount)) : kSilence;
    return r;
}

} // namespace siren::sound
