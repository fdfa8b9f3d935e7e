#pragma once
// Measures for checking a recorded mix by ear, in numbers: level in a stretch of time, the energy
// in a band of frequencies, the strongest frequency of a band, peaks. A Sound is interleaved float
// samples; times are seconds from its start, frequencies Hz.
#include <string>
#include <vector>

namespace siren::sound {

struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved

    double seconds() const;
    // The channels averaged, from `from` to `to` seconds (clamped to the sound).
    std::vector<float> mono(double from = 0, double to = 1e9) const;
};

double toDecibels(double amplitude); // 20 log10, at least -200

// Largest absolute sample of every channel, 0..1 for a sound within full scale.
double peakOf(const Sound& s);
// Root mean square of a mono stretch.
double rmsOf(const std::vector<float>& mono);

// The spectrum of a stretch: one Hann-windowed FFT over all of it (zero-padded to a power of two).
class Spectrum {
public:
    Spectrum(const std::vector<float>& mono, int rate);
    // Power summed over the bins from lo to hi Hz, scaled so that a sine of amplitude A inside the
    // band gives about A*A/2 (the mean square it adds).
    double bandPower(double loHz, double hiHz) const;
    // The frequency of the strongest bin between lo and hi Hz, refined between its neighbours.
    // 0 when the band holds nothing.
    double dominantHz(double loHz, double hiHz) const;

private:
    int rate_;
    size_t size_;
    std::vector<double> power_; // size_/2 + 1 bins
    double windowEnergy_;
};

// The dominant frequency between lo and hi Hz in consecutive windows of `window` seconds.
std::vector<double> pitchTrack(const Sound& s, double from, double to, double window, double loHz, double hiHz);
// How fast a pitch track moves: the median of |ln(f[k+1] / f[k])| per second, so a sweep reads the
// same whatever the window; jumps between the two tones of a siren are rare and fall out of the median.
double medianSweepRate(const std::vector<double>& track, double window);

} // namespace siren::sound
