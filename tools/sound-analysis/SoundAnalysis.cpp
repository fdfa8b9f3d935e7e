/*
 * Measures level and pitch from interleaved samples. Sound::mono cuts out and averages a stretch,
 * which goes either to rmsOf or into a Spectrum; the Spectrum runs its FFT once, on construction,
 * and answers band questions from the stored powers. pitchTrack builds a new Spectrum for each
 * window, and medianSweepRate reduces the resulting track to one speed.
 */
#include "tools/sound-analysis/SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace siren::sound {

namespace {

// In-place radix-2 FFT; `a.size()` is a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        // Adds 1 to j with the carry running from the top bit down, so j stays the bit reversal of
        // i: for n = 8 it goes 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from
        // being swapped back.
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / double(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1, 0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

} // namespace

double Sound::seconds() const { return rate > 0 && channels > 0 ? double(samples.size() / size_t(channels)) / rate : 0; }

std::vector<float> Sound::mono(double from, double to) const {
    std::vector<float> out;
    if (rate <= 0 || channels <= 0) return out;
    const size_t frames = samples.size() / size_t(channels);
    // Clamped while still double, because a negative time has no valid size_t. The lower bound of
    // b is a, so a reversed range gives an empty result and b - a cannot wrap.
    const size_t a = size_t(std::clamp(from * rate, 0.0, double(frames)));
    const size_t b = size_t(std::clamp(to * rate, double(a), double(frames)));
    out.reserve(b - a);
    for (size_t f = a; f < b; ++f) {
        double v = 0;
        for (int c = 0; c < channels; ++c) v += samples[f * size_t(channels) + size_t(c)];
        out.push_back(float(v / channels));
    }
    return out;
}

double toDecibels(double amplitude) { return amplitude > 1e-10 ? 20 * std::log10(amplitude) : -200; }

double peakOf(const Sound& s) {
    double p = 0;
    for (float v : s.samples) p = std::max(p, double(std::fabs(v)));
    return p;
}

double rmsOf(const std::vector<float>& mono) {
    if (mono.empty()) return 0;
    double sum = 0;
    for (float v : mono) sum += double(v) * v;
    return std::sqrt(sum / double(mono.size()));
}

Spectrum::Spectrum(const std::vector<float>& mono, int rate) : rate_(std::max(rate, 1)), size_(1), windowEnergy_(0) {
    while (size_ < mono.size()) size_ <<= 1;
    std::vector<std::complex<double>> a(size_);
    const size_t n = mono.size();
    for (size_t i = 0; i < n; ++i) {
        // The window spans the real samples and not the zero padding. A single sample gets weight
        // 1, which avoids dividing by n - 1 = 0.
        const double w = n > 1 ? 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1)) : 1;
        a[i] = mono[i] * w;
        windowEnergy_ += w * w;
    }
    fft(a);
    power_.resize(size_ / 2 + 1);
    for (size_t k = 0; k < power_.size(); ++k) power_[k] = std::norm(a[k]);
}

double Spectrum::bandPower(double loHz, double hiHz) const {
    if (windowEnergy_ <= 0) return 0;
    const double binHz = double(rate_) / double(size_);
    // Rounds inwards, so only bins inside the band count: with 8000 Hz and size 1024 a bin is
    // 7.8125 Hz, and 100 to 200 Hz covers bins 13 to 25.
    const size_t lo = size_t(std::clamp(std::ceil(loHz / binHz), 0.0, double(power_.size() - 1)));
    const size_t hi = size_t(std::clamp(std::floor(hiHz / binHz), 0.0, double(power_.size() - 1)));
    double sum = 0;
    for (size_t k = lo; k <= hi; ++k) sum += power_[k];
    // Parseval: the one-sided spectrum holds half of each sine's power in its positive bins.
    return 2 * sum / (double(size_) * windowEnergy_);
}

double Spectrum::dominantHz(double loHz, double hiHz) const {
    const double binHz = double(rate_) / double(size_);
    // Bin 0 and the last bin are left out so that, in a spectrum of three or more bins, the peak
    // has a neighbour on each side.
    const size_t lo = size_t(std::clamp(std::ceil(loHz / binHz), 1.0, double(power_.size() - 2)));
    const size_t hi = size_t(std::clamp(std::floor(hiHz / binHz), double(lo), double(power_.size() - 2)));
    size_t best = lo;
    for (size_t k = lo; k <= hi; ++k)
        if (power_[k] > power_[best]) best = k;
    if (power_[best] <= 0) return 0;
    // A parabola through the log powers of the peak and its neighbours puts it between bins.
    const double a = std::log(power_[best - 1] + 1e-300), b = std::log(power_[best] + 1e-300),
                 c = std::log(power_[best + 1] + 1e-300);
    const double denom = a - 2 * b + c;
    // Log powers 0, 2, 1 give denom -3 and a shift of +1/6 bin, towards the stronger neighbour.
    // The clamp matters when the peak is at the band's edge and the bin outside is stronger still.
    const double shift = std::fabs(denom) > 1e-12 ? std::clamp(0.5 * (a - c) / denom, -0.5, 0.5) : 0;
    return (double(best) + shift) * binHz;
}

std::vector<double> pitchTrack(const Sound& s, double from, double to, double window, double loHz, double hiHz) {
    std::vector<double> track;
    // The 1e-9 absorbs rounding in the sums: from 0 to 0.3 in steps of 0.1, the third window ends
    // at 0.30000000000000004 and would otherwise be lost.
    for (double t = from; t + window <= to + 1e-9; t += window)
        track.push_back(Spectrum(s.mono(t, t + window), s.rate).dominantHz(loHz, hiHz));
    return track;
}

double medianSweepRate(const std::vector<double>& track, double window) {
    std::vector<double> steps;
    // A 0 in the track means no pitch was found, so both pairs that touch it are skipped. A move
    // from 500 to 550 Hz over 0.05 s counts as about 1.91 per second.
    for (size_t k = 1; k < track.size(); ++k)
        if (track[k] > 0 && track[k - 1] > 0) steps.push_back(std::fabs(std::log(track[k] / track[k - 1])) / window);
    if (steps.empty()) return 0;
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() / 2), steps.end());
    return steps[steps.size() / 2];
}

} // namespace siren::sound
