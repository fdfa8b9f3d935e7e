// The sound recipes, in the file's order: building blocks (noise, oscillators, filters,
// envelopes, peak normalising, melodies and looping tunes), the two music loops, the effects and
// voices, the table of recipes by name (synthesise, knownSounds), and the WAV writer.
#include "make-sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "tools/sound-analysis/Loudness.h"

namespace siren::sounds {

namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift: the same noise on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t s_;
};

int frames(double seconds) { return int(std::lround(seconds * kRate)); }
double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// An oscillator that keeps its phase across frequency changes (no clicks between notes).
struct Osc {
    double phase = 0;
    double step(double hz) {
        phase += hz / kRate;
        phase -= std::floor(phase);
        return phase;
    }
    double sine(double hz) { return std::sin(2 * kPi * step(hz)); }
    double square(double hz, double duty = 0.5) { return step(hz) < duty ? 1 : -1; }
    double triangle(double hz) {
        double p = step(hz);
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    }
    double saw(double hz) { return 2 * step(hz) - 1; }
};

// One-pole low-pass.
struct LowPass {
    double y = 0;
    double run(double x, double cutoffHz) {
        double a = 1 - std::exp(-2 * kPi * cutoffHz / kRate);
        y += a * (x - y);
        return y;
    }
};

// Two-pole resonator (a formant or a band-pass), gain normalised near its centre.
struct Resonator {
    double y1 = 0, y2 = 0;
    double run(double x, double hz, double bandwidthHz) {
        double r = std::exp(-kPi * bandwidthHz / kRate);
        double c = 2 * r * std::cos(2 * kPi * hz / kRate);
        double y = (1 - r) * x + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Attack/decay envelope for a note of `len` frames.
double envelope(int i, int len, double attack = 0.005, double release = 0.05) {
    double t = double(i) / kRate, left = double(len - i) / kRate;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1;
    double r = release > 0 ? std::min(1.0, left / release) : 1;
    return std::max(0.0, std::min(a, r));
}

void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

// A sequence of notes (semitones from A4; a rest is 99) of equal length, each sample of the voice
// made from two oscillators (each must be stepped once a sample, or its pitch comes out too high).
std::vector<float> melody(const std::vector<int>& notes, double noteSeconds, double peak,
                          const std::function<double(Osc&, Osc&, double)>& voice) {
    std::vector<float> out;
    Osc a, b;
    int len = frames(noteSeconds);
    for (int n : notes) {
        for (int i = 0; i < len; ++i) {
            double v = n == 99 ? 0 : voice(a, b, noteHz(n)) * envelope(i, len, 0.004, noteSeconds * 0.4);
            out.push_back(float(v));
        }
    }
    normalise(out, float(peak));
    return out;
}

// A looping tune: bass, chord arpeggio and lead over a bar pattern. Its length is a whole number of
// beats, and every voice ends where it began, so the loop point does not click.
std::vector<float> tune(const std::vector<int>& roots, int bpm, const std::vector<int>& lead, bool driving) {
    const double beat = 60.0 / bpm;
    const int stepLen = frames(beat / 4); // sixteenth notes
    const int steps = int(roots.size()) * 16;
    std::vector<float> out(size_t(steps) * stepLen, 0.0f);
    Osc bassOsc, arpOsc, leadOsc;
    LowPass bassLp;
    const int chord[4] = {0, 7, 12, 16};
    for (int s = 0; s < steps; ++s) {
        const int root = roots[size_t(s / 16)];
        const int inBar = s % 16;
        const bool bassOn = driving ? (inBar % 2 == 0) : (inBar % 4 == 0);
        const int arpNote = root + 12 + chord[inBar % 4];
        const int leadNote = lead.empty() ? 99 : lead[size_t(s / 2) % lead.size()];
        for (int i = 0; i < stepLen; ++i) {
            const size_t k = size_t(s) * stepLen + size_t(i);
            double bassLen = driving ? stepLen * 2 : stepLen * 4;
            double bass = bassOn || i > 0 ? bassLp.run(bassOsc.saw(noteHz(root - 24)), 600) : 0;
            int sinceBass = driving ? (inBar % 2) * stepLen + i : (inBar % 4) * stepLen + i;
            bass *= std::max(0.0, 1.0 - sinceBass / bassLen);
            double arp = arpOsc.square(noteHz(arpNote), 0.25) * envelope(i, stepLen, 0.002, 0.03) * 0.18;
            double ld = 0;
            if (leadNote != 99) {
                int leadLen = stepLen * 2;
                int li = (s % 2) * stepLen + i;
                ld = leadOsc.triangle(noteHz(leadNote)) * envelope(li, leadLen, 0.005, 0.06) * 0.35;
            }
            double kick = 0;
            if (driving && inBar % 4 == 0) {
                double t = double(i) / kRate;
                kick = std::sin(2 * kPi * (60 * t + 80 * (1 - std::exp(-t * 30)) / 30)) * std::exp(-t * 18) * 0.5;
            }
            out[k] = float(bass * 0.45 + arp + ld + kick);
        }
    }
    // Ease the last few milliseconds into the first sample so the loop joins smoothly.
    const int join = frames(0.004);
    for (int i = 0; i < join; ++i) {
        float w = float(i) / join;
        float& v = out[out.size() - join + size_t(i)];
        v = v * (1 - w) + out[size_t(i)] * w;
    }
    normalise(out, 0.7f);
    return out;
}

std::vector<float> musicMenu() {
    // I - vi - IV - V in C, a calm lead.
    return tune({3, 0, -4, -2}, 112, {15, 99, 19, 22, 24, 22, 19, 99, 15, 17, 19, 99, 14, 15, 17, 14}, false);
}

std::vector<float> musicGame() {
    return tune({-2, -2, 1, -4}, 140, {10, 13, 17, 13, 10, 99, 8, 10, 13, 99, 15, 13, 10, 8, 6, 8}, true);
}

std::vector<float> click() {
    std::vector<float> out;
    Osc o;
    int len = frames(0.035);
    for (int i = 0; i < len; ++i) out.push_back(float(o.sine(2200 - 20000.0 * i / kRate) * std::exp(-i / (0.008 * kRate))));
    normalise(out, 0.6f);
    return out;
}

// A siren's loop from its pitch at every sample: the pitches are scaled a hair so the loop holds a
// whole number of cycles, and it is rendered twice with the second pass kept, so the oscillator and
// the filter are where they started when it wraps.
std::vector<float> sirenLoop(const std::vector<double>& hz, double cycles) {
    const double fit = std::round(cycles) / cycles;
    std::vector<float> out(hz.size());
    Osc o;
    LowPass lp;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < hz.size(); ++i) {
            double v = o.square(hz[i] * fit, 0.4) * 0.6 + (o.phase - 0.5) * 0.4;
            out[i] = float(lp.run(v, 3000));
        }
    normalise(out, 0.6f);
    return out;
}

// Hi-lo police siren: 0.55 s on each tone with a short glide between them. The loop is two tones
// long and holds a whole number of cycles, and it is rendered twice with the second pass kept, so
// the oscillator and the filter are where they started when it wraps.
std::vector<float> siren() {
    const int half = frames(0.55);
    std::vector<double> hz(size_t(2 * half));
    double cycles = 0;
    for (int i = 0; i < 2 * half; ++i) {
        double t = double(i % half) / half;
        double from = i < half ? 725 : 960, to = i < half ? 960 : 725;
        hz[size_t(i)] = t < 0.06 ? from + (to - from) * (t / 0.06) : to;
        cycles += hz[size_t(i)] / kRate;
    }
    return sirenLoop(hz, cycles);
}

// Idle engine: harmonics of 45 Hz with a little rough noise; 45 whole cycles, so it loops cleanly.
// The mixer raises the pitch with speed.
std::vector<float> engine() {
    std::vector<float> out;
    Noise n(7);
    LowPass lp;
    const int len = kRate; // one second
    for (int i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(2 * kPi * 45 * h * t + h) / h;
        double firing = 0.6 + 0.4 * std::sin(2 * kPi * 90 * t); // cylinder pulses
        v = v * firing + lp.run(n.next(), 400) * 0.6;
        out.push_back(float(v));
    }
    normalise(out, 0.6f);
    return out;
}

std::vector<float> tick() {
    std::vector<float> out;
    Osc o;
    int len = frames(0.09);
    for (int i = 0; i < len; ++i) out.push_back(float(o.sine(1000) * std::exp(-i / (0.02 * kRate))));
    normalise(out, 0.7f);
    return out;
}

std::vector<float> start() {
    std::vector<float> out;
    Osc a, b;
    int len = frames(0.6);
    for (int i = 0; i < len; ++i)
        out.push_back(float((a.sine(1500) + 0.3 * b.sine(3000)) * envelope(i, len, 0.005, 0.3)));
    normalise(out, 0.7f);
    return out;
}

std::vector<float> horn() {
    std::vector<float> out;
    Osc a, b;
    LowPass lp;
    int len = frames(0.6);
    for (int i = 0; i < len; ++i)
        out.push_back(float(lp.run(a.square(392) + b.square(494), 2000) * envelope(i, len, 0.01, 0.05)));
    normalise(out, 0.7f);
    return out;
}

std::vector<float> explosion() {
    std::vector<float> out;
    Noise n(11);
    LowPass lp1, lp2;
    Osc boom;
    int len = frames(1.4);
    for (int i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double cutoff = 200 + 3000 * std::exp(-t * 6);
        double v = lp2.run(lp1.run(n.next(), cutoff), cutoff) * 2.5 + boom.sine(50 - 20 * t) * std::exp(-t * 5);
        out.push_back(float(v * std::exp(-t * 2.5) * std::min(1.0, t / 0.004)));
    }
    normalise(out, 0.9f);
    return out;
}

std::vector<float> coin() {
    std::vector<float> out;
    Osc o;
    int a = frames(0.07), b = frames(0.25);
    for (int i = 0; i < a; ++i) out.push_back(float(o.square(987.8, 0.25) * 0.5));
    for (int i = 0; i < b; ++i) out.push_back(float(o.square(1318.5, 0.25) * 0.5 * std::exp(-i / (0.08 * kRate))));
    normalise(out, 0.5f);
    return out;
}

// A thud: a low tone gliding down (`hz` less `glide` a second), fading at `toneDecay`, under a
// slap of low-passed noise fading at `noiseDecay`; a door closing, a knock.
struct Thud {
    uint32_t seed;
    double seconds, hz, glide, toneDecay, cutoffHz, noiseDecay, noiseGain;
};

std::vector<float> thud(const Thud& d) {
    std::vector<float> out;
    Noise n(d.seed);
    LowPass lp;
    Osc o;
    int len = frames(d.seconds);
    for (int i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double v = o.sine(d.hz - d.glide * t) * std::exp(-t * d.toneDecay) + lp.run(n.next(), d.cutoffHz) * std::exp(-t * d.noiseDecay) * d.noiseGain;
        out.push_back(float(v * std::min(1.0, t / 0.002)));
    }
    normalise(out, 0.8f);
    return out;
}

std::vector<float> door() { return thud({23, 0.35, 85, 30, 14, 900, 30, 1.5}); }

// "Hey": a breathy onset, then a glottal buzz through two formants gliding from "e" to "i".
std::vector<float> voice(double pitchHz, double lengthSeconds, uint32_t seed) {
    std::vector<float> out;
    Noise n(seed);
    Osc glottis;
    Resonator f1, f2, f3;
    int len = frames(lengthSeconds);
    for (int i = 0; i < len; ++i) {
        double t = double(i) / len;
        double hz = pitchHz * (1.15 - 0.3 * t);
        double breath = n.next() * (t < 0.2 ? 1.0 - t / 0.2 : 0.0);
        double buzz = t < 0.12 ? 0 : glottis.saw(hz) * 0.8;
        double src = buzz + breath * 0.5;
        double a = 530 + (330 - 530) * t, b = 1840 + (2300 - 1840) * t;
        double v = f1.run(src, a, 90) * 1.0 + f2.run(src, b, 120) * 0.6 + f3.run(src, 2900, 200) * 0.25;
        out.push_back(float(v * envelope(i, len, 0.02, 0.08)));
    }
    normalise(out, 0.7f);
    return out;
}

std::vector<float> fail() {
    return melody({3, 99, -1, 99, -6, -6, -6, -6}, 0.14, 0.6,
                  [](Osc& a, Osc& b, double hz) { return a.square(hz, 0.5) * 0.5 + b.triangle(hz * 0.5) * 0.5; });
}

std::vector<float> success() {
    return melody({3, 7, 10, 15, 15, 15}, 0.12, 0.6,
                  [](Osc& a, Osc& b, double hz) { return a.square(hz, 0.25) * 0.5 + b.sine(hz) * 0.5; });
}

std::vector<float> whoosh() {
    std::vector<float> out;
    Noise n(31);
    Resonator band;
    int len = frames(0.6);
    for (int i = 0; i < len; ++i) {
        double t = double(i) / len;
        double hz = 400 + 2400 * std::sin(kPi * t);
        out.push_back(float(band.run(n.next(), hz, 600) * std::sin(kPi * t)));
    }
    normalise(out, 0.6f);
    return out;
}

// A siren that sweeps between two pitches and back, `upSeconds` rising and `downSeconds` falling,
// a whole number of cycles long (rendered twice, the second pass kept, so it loops without a click).
// Wail is the slow sweep, yelp the fast one; both stay within the hi-lo siren's range.
std::vector<float> sweepingSiren(double loHz, double hiHz, double upSeconds, double downSeconds) {
    const int up = frames(upSeconds), down = frames(downSeconds);
    std::vector<double> hz(size_t(up + down));
    double cycles = 0;
    for (int i = 0; i < up + down; ++i) {
        // Exponential sweeps: equal musical steps per second, as a motor-driven siren sounds.
        double t = i < up ? double(i) / up : 1.0 - double(i - up) / down;
        hz[size_t(i)] = loHz * std::pow(hiHz / loHz, t);
        cycles += hz[size_t(i)] / kRate;
    }
    return sirenLoop(hz, cycles);
}

std::vector<float> sirenWail() { return sweepingSiren(650, 1100, 2.2, 1.8); }
std::vector<float> sirenYelp() { return sweepingSiren(650, 1100, 0.16, 0.16); }

// Tyre squeal: noise rung through two narrow resonances that wander a little, one second that
// loops (its end eased into its start). The vehicle sets its volume from the slide.
std::vector<float> screech() {
    const int len = kRate;
    std::vector<float> out(static_cast<size_t>(len));
    Noise n(53);
    Resonator a, b;
    LowPass hiss;
    for (int i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double wander = std::sin(2 * kPi * 3 * t) * 0.04 + std::sin(2 * kPi * 7 * t + 1) * 0.02;
        double x = n.next();
        double v = a.run(x, 1850 * (1 + wander), 60) * 1.0 + b.run(x, 2750 * (1 - wander), 90) * 0.6 +
                   (x - hiss.run(x, 2500)) * 0.05;
        out[size_t(i)] = float(v);
    }
    const int join = frames(0.05);
    for (int i = 0; i < join; ++i) {
        float w = float(i) / join;
        float& v = out[out.size() - size_t(join) + size_t(i)];
        v = v * (1 - w) + out[size_t(i)] * w;
    }
    normalise(out, 0.6f);
    return out;
}

// A knock: a short low thump with a dull slap of noise on top.
std::vector<float> impactLight() { return thud({61, 0.28, 110, 50, 22, 1400, 45, 1.6}); }

// A crash: a low boom, a burst of broadband noise and the ring of bent panels.
std::vector<float> impactHeavy() {
    std::vector<float> out;
    Noise n(67);
    LowPass lp;
    Resonator r1, r2, r3;
    Osc boom;
    int len = frames(0.9);
    for (int i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double x = n.next();
        double crunch = lp.run(x, 200 + 5000 * std::exp(-t * 9)) * std::exp(-t * 7) * 1.8;
        double ring = (r1.run(x, 430, 25) + r2.run(x, 1130, 40) * 0.7 + r3.run(x, 2380, 60) * 0.5) * std::exp(-t * 5) * 3;
        double v = boom.sine(70 - 30 * t) * std::exp(-t * 9) + crunch + ring;
        out.push_back(float(v * std::min(1.0, t / 0.002)));
    }
    normalise(out, 0.9f);
    return out;
}

// Another car going by: a softer, higher hum than the player's engine (60 whole cycles a second,
// so it loops cleanly).
std::vector<float> trafficEngine() {
    std::vector<float> out;
    Noise n(71);
    LowPass lp;
    const int len = kRate;
    for (int i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double v = 0;
        for (int h = 1; h <= 4; ++h) v += std::sin(2 * kPi * 60 * h * t + h * 0.7) / (h * h);
        v = v * (0.7 + 0.3 * std::sin(2 * kPi * 120 * t)) + lp.run(n.next(), 500) * 0.4;
        out.push_back(float(v));
    }
    normalise(out, 0.6f);
    return out;
}

const std::map<std::string, std::function<std::vector<float>()>>& recipes() {
    static const std::map<std::string, std::function<std::vector<float>()>> r = {
        {"music_menu", musicMenu},
        {"music_game", musicGame},
        {"click", click},
        {"siren", siren},
        {"siren_wail", sirenWail},
        {"siren_yelp", sirenYelp},
        {"screech", screech},
        {"impact_light", impactLight},
        {"impact_heavy", impactHeavy},
        {"traffic_engine", trafficEngine},
        {"engine", engine},
        {"tick", tick},
        {"start", start},
        {"horn", horn},
        {"explosion", explosion},
        {"coin", coin},
        {"door", door},
        {"voice_1", [] { return voice(180, 0.32, 41); }},
        {"voice_2", [] { return voice(230, 0.28, 42); }},
        {"voice_3", [] { return voice(140, 0.36, 43); }},
        {"voice_4", [] { return voice(290, 0.26, 44); }},
        {"fail", fail},
        {"success", success},
        {"whoosh", whoosh},
    };
    return r;
}

void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

} // namespace

std::vector<float> synthesise(const std::string& name) {
    auto it = recipes().find(name);
    if (it == recipes().end()) return {};
    std::vector<float> out = it->second();
    const double loudness = sound::measureLoudness(out, 1, kRate).momentaryMax;
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return out;
    const double gain = std::min(std::pow(10.0, (kClipLoudness - loudness) / 20.0), kClipPeak / peak);
    for (float& v : out) v = float(v * gain);
    return out;
}

std::vector<std::string> knownSounds() {
    std::vector<std::string> names;
    for (auto& [name, recipe] : recipes()) names.push_back(name);
    return names;
}

std::string encodeWav(const std::vector<float>& samples) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1); // PCM
    put16(s, 1); // mono
    put32(s, kRate);
    put32(s, kRate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (float v : samples) {
        long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        put16(s, uint16_t(int16_t(q)));
    }
    return s;
}

} // namespace siren::sounds
