// Replay files. Sections, in file order:
//   1. the lead: the mark "SIRENRUN", the format (u32) and the game's version (text)
//   2. the start (ReplayStart)
//   3. the events, each a frame step from the last one, a kind and its fields (a pad's axis moving
//      from frame to frame is one record for the whole run of frames)
//   4. the outcome, then the CRC-32 of all bytes before it
#include "game/replay/ReplayFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/automation/ScriptParser.h"
#include "engine/automation/ScriptCommands.h"
#include "engine/core/Log.h"
#include "engine/data/FileRead.h"

namespace siren {

namespace {

constexpr char kMark[8] = {'S', 'I', 'R', 'E', 'N', 'R', 'U', 'N'};
constexpr uint32_t kMaxEvents = 20'000'000;
constexpr uint32_t kMaxFrames = 60u * 60u * 60u * 24u; // a day of frames
constexpr uint32_t kMaxValues = 100'000;                // shared and stored values

uint32_t crc32(std::string_view bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    void u8(uint8_t v) { out_.push_back(char(v)); }
    void u32(uint32_t v) {
        for (int k = 0; k < 4; ++k) u8(uint8_t(v >> (8 * k)));
    }
    void u64(uint64_t v) {
        for (int k = 0; k < 8; ++k) u8(uint8_t(v >> (8 * k)));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float v) {
        uint32_t b;
        std::memcpy(&b, &v, 4);
        u32(b);
    }
    void f64(double v) {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        u64(b);
    }
    void varint(uint64_t v) {
        while (v >= 0x80) {
            u8(uint8_t(v | 0x80));
            v >>= 7;
        }
        u8(uint8_t(v));
    }
    void svarint(int64_t v) { varint((uint64_t(v) << 1) ^ uint64_t(v >> 63)); }
    void text(std::string_view s) {
        varint(s.size());
        out_.append(s);
    }
    void raw(std::string_view s) { out_.append(s); }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

uint32_t bitsOf(const std::array<bool, size_t(Action::Count)>& a) {
    uint32_t m = 0;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k]) m |= 1u << k;
    return m;
}

// Axis values in steps of 1/256 (what the desktop's pads give) go as the step's change from the
// last such value of the axis: one byte for a stick that moves a little each frame.
constexpr float kAxisSteps = 256.0f;
constexpr uint8_t kStepped = 0x80;
// The record of a run of such values on consecutive frames (not an event kind of its own).
constexpr uint8_t kAxisRun = 0x40;

bool steppedAxis(float v, int32_t& step) {
    const float s = v * kAxisSteps;
    if (!std::isfinite(s) || std::fabs(s) > kAxisSteps || std::nearbyint(s) != s) return false;
    step = int32_t(s);
    return true;
}

void writeAdEntry(Writer& w, const AdTapeEntry& e) {
    w.u8(uint8_t(e.kind));
    w.u8(uint8_t(e.source));
    w.u8(e.answer ? 1 : 0);
    w.text(e.unit);
    w.u8(uint8_t(e.info.format));
    w.text(e.info.networkName);
    w.text(e.info.creativeId);
    w.f64(e.info.revenue);
    w.svarint(e.error.code);
    w.text(e.error.message);
    w.text(e.reward.label);
    w.svarint(e.reward.amount);
}

void writeTime(Writer& w, const Time& t) {
    w.f64(t.time);
    w.f64(t.realtime);
    w.f32(t.deltaTime);
    w.f32(t.unscaledDeltaTime);
    w.f32(t.timeScale);
    w.f32(t.fixedDeltaTime);
    w.f64(t.fixedAccumulator);
    w.u64(t.frameCount);
    w.u64(t.fixedStepCount);
}

// ---------------------------------------------------------------------------------------------
// Reading: every read checks what is left; the first problem is kept with its place.

class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    size_t at() const { return at_; }
    void fail(const std::string& what) {
        if (problem_.empty()) problem_ = "at byte " + std::to_string(at_) + ": " + what;
    }
    bool take(size_t n, const char* what) {
        if (!ok()) return false;
        if (b_.size() - at_ < n) {
            fail(std::string("it ends inside ") + what);
            return false;
        }
        return true;
    }
    uint8_t u8(const char* what) {
        if (!take(1, what)) return 0;
        return uint8_t(b_[at_++]);
    }
    // The next byte, not taken (0 at the end).
    uint8_t peek() const { return at_ < b_.size() ? uint8_t(b_[at_]) : 0; }
    uint32_t u32(const char* what) {
        if (!take(4, what)) return 0;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= uint32_t(uint8_t(b_[at_++])) << (8 * k);
        return v;
    }
    uint64_t u64(const char* what) {
        if (!take(8, what)) return 0;
        uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v |= uint64_t(uint8_t(b_[at_++])) << (8 * k);
        return v;
    }
    int32_t i32(const char* what) { return int32_t(u32(what)); }
    float f32(const char* what) {
        uint32_t b = u32(what);
        float v;
        std::memcpy(&v, &b, 4);
        if (ok() && !std::isfinite(v)) fail(std::string(what) + " is not a finite number");
        return ok() ? v : 0.0f;
    }
    double f64(const char* what) {
        uint64_t b = u64(what);
        double v;
        std::memcpy(&v, &b, 8);
        if (ok() && !std::isfinite(v)) fail(std::string(what) + " is not a finite number");
        return ok() ? v : 0.0;
    }
    bool flag(const char* what) {
        uint8_t v = u8(what);
        if (v > 1) fail(std::string(what) + " is neither 0 nor 1");
        return v == 1;
    }
    uint64_t varint(const char* what) {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = u8(what);
            if (!ok()) return 0;
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(std::string(what) + " is too long a number");
        return 0;
    }
    int64_t svarint(const char* what) {
        uint64_t v = varint(what);
        return int64_t(v >> 1) ^ -int64_t(v & 1);
    }
    int32_t sint32(const char* what) {
        int64_t v = svarint(what);
        if (v < INT32_MIN || v > INT32_MAX) fail(std::string(what) + " is out of range");
        return ok() ? int32_t(v) : 0;
    }
    uint32_t count(const char* what, uint32_t max) {
        uint64_t v = varint(what);
        if (ok() && v > max) fail(std::string(what) + " is " + std::to_string(v) + ", more than " + std::to_string(max));
        return ok() ? uint32_t(v) : 0;
    }
    std::string text(const char* what) {
        uint64_t n = varint(what);
        if (!ok()) return {};
        if (n > kMaxReplayText) {
            fail(std::string(what) + " is longer than " + std::to_string(kMaxReplayText) + " bytes");
            return {};
        }
        if (!take(size_t(n), what)) return {};
        std::string s(b_.substr(at_, size_t(n)));
        at_ += size_t(n);
        return s;
    }

private:
    std::string_view b_;
    size_t at_ = 0;
    std::string problem_;
};

std::array<bool, size_t(Action::Count)> actionsOf(Reader& r, uint32_t mask, const char* what) {
    std::array<bool, size_t(Action::Count)> a{};
    if (mask >> size_t(Action::Count)) r.fail(std::string(what) + " names an action this game does not have");
    for (size_t k = 0; k < a.size(); ++k) a[k] = (mask >> k) & 1;
    return a;
}

void readTime(Reader& r, Time& t) {
    t.time = r.f64("the world's game time");
    t.realtime = r.f64("the world's real time");
    t.deltaTime = r.f32("the game step");
    t.unscaledDeltaTime = r.f32("the real step");
    t.timeScale = r.f32("the time scale");
    t.fixedDeltaTime = r.f32("the fixed step");
    t.fixedAccumulator = r.f64("the fixed-step remainder");
    t.frameCount = r.u64("the frame count");
    t.fixedStepCount = r.u64("the fixed-step count");
    if (!r.ok()) return;
    if (t.time < 0 || t.realtime < 0 || t.timeScale < 0 || t.deltaTime < 0 || t.unscaledDeltaTime < 0 ||
        t.fixedAccumulator < 0)
        r.fail("the world's clock holds a negative value");
    else if (!(t.fixedDeltaTime > 0))
        r.fail("the fixed step is not above 0");
}

void readAdEntry(Reader& r, AdTapeEntry& e) {
    uint8_t kind = r.u8("an ad entry's kind");
    uint8_t source = r.u8("an ad entry's source");
    if (r.ok() && (kind > AdTapeEntry::kLastKind || source > AdTapeEntry::kLastSource))
        r.fail("an ad entry of a kind no recording writes");
    e.kind = AdTapeEntry::Kind(kind);
    e.source = AdTapeEntry::Source(source);
    e.answer = r.flag("an ad answer");
    e.unit = r.text("an ad unit");
    uint8_t format = r.u8("an ad format");
    if (r.ok() && format > uint8_t(AdFormat::RewardedInterstitial)) r.fail("an ad format this game does not have");
    e.info.format = AdFormat(format);
    e.info.networkName = r.text("an ad network's name");
    e.info.creativeId = r.text("an ad's creative");
    e.info.revenue = r.f64("an ad's revenue");
    e.error.code = r.sint32("an ad error code");
    e.error.message = r.text("an ad error message");
    e.reward.label = r.text("an ad reward's label");
    e.reward.amount = r.sint32("an ad reward's amount");
}

// A command of the automation that a recording writes: one line, one command of that set.
void checkCommand(Reader& r, const std::string& text) {
    if (!r.ok()) return;
    Script script;
    std::string error;
    if (text.find('\n') != std::string::npos || !parseScript(text, "replay", script, error) ||
        script.commands.size() != 1 || !changesGameFromOutside(script.commands[0].name))
        r.fail("a command no recording writes: '" + printableForLog(text, 80) + "'");
}

void checkPath(Reader& r, const std::string& text) {
    if (!r.ok()) return;
    if (text.empty() || printableForLog(text, kMaxReplayText) != text)
        r.fail("a button path that is empty or not printable");
}

int32_t nextStep(Reader& r, int32_t last) {
    const int64_t step = int64_t(last) + r.svarint("an axis step");
    if (r.ok() && (step < -int64_t(kAxisSteps) || step > int64_t(kAxisSteps))) r.fail("an axis value outside -1..1");
    return r.ok() ? int32_t(step) : 0;
}

void readAxisRun(Reader& r, uint32_t frame, std::array<int32_t, size_t(Axis::Count)>& lastStep,
                 std::vector<ReplayEvent>& out) {
    r.u8("an axis run");
    const uint8_t index = r.u8("an axis");
    if (r.ok() && index >= uint8_t(Axis::Count)) r.fail("an axis this game does not have");
    const uint32_t n = r.count("the length of an axis run", kMaxFrames);
    if (r.ok() && (n < 2 || uint64_t(frame) + n - 1 > kMaxFrames + 1)) r.fail("an axis run outside the run's frames");
    if (r.ok() && out.size() + n > kMaxEvents) r.fail("more events than a recording writes");
    for (uint32_t k = 0; k < n && r.ok(); ++k) {
        lastStep[index] = nextStep(r, lastStep[index]);
        ReplayEvent e;
        e.frame = frame + k;
        e.kind = ReplayEvent::Kind::Axis;
        e.index = index;
        e.value = float(lastStep[index]) / kAxisSteps;
        out.push_back(std::move(e));
    }
}

void readEvent(Reader& r, ReplayEvent& e, std::array<int32_t, size_t(Axis::Count)>& lastStep) {
    uint8_t kind = r.u8("an event's kind");
    if (r.ok() && (kind == 0 || kind > ReplayEvent::kLastKind)) r.fail("an event of a kind no recording writes");
    e.kind = ReplayEvent::Kind(kind);
    switch (e.kind) {
    case ReplayEvent::Kind::Keys: {
        uint64_t m = r.varint("the keys held");
        if (r.ok() && m >> size_t(Action::Count)) r.fail("the keys held name an action this game does not have");
        e.keys = uint32_t(m);
        break;
    }
    case ReplayEvent::Kind::Axis: {
        const uint8_t index = r.u8("an axis");
        e.index = index & uint8_t(~kStepped);
        if (r.ok() && e.index >= uint8_t(Axis::Count)) {
            r.fail("an axis this game does not have");
            break;
        }
        if (index & kStepped) {
            lastStep[e.index] = nextStep(r, lastStep[e.index]);
            e.value = float(lastStep[e.index]) / kAxisSteps;
        } else {
            e.value = r.f32("an axis value");
        }
        if (r.ok() && (e.value < -1 || e.value > 1)) r.fail("an axis value outside -1..1");
        break;
    }
    case ReplayEvent::Kind::Command:
        e.text = r.text("a command");
        checkCommand(r, e.text);
        break;
    case ReplayEvent::Kind::Click:
        e.text = r.text("a button path");
        checkPath(r, e.text);
        break;
    case ReplayEvent::Kind::Hold:
        e.text = r.text("a button path");
        checkPath(r, e.text);
        e.index = r.flag("a button's held state") ? 1 : 0;
        break;
    case ReplayEvent::Kind::Ad: readAdEntry(r, e.ad); break;
    }
}

} // namespace

const char* replayGameVersion() { return SIREN_VERSION; }

std::string encodeReplay(const Replay& rp) {
    Writer w;
    w.raw(std::string_view(kMark, sizeof kMark));
    w.u32(rp.format);
    w.text(rp.gameVersion);

    const ReplayStart& s = rp.start;
    w.text(s.scene);
    w.u64(s.seed);
    w.u64(uint64_t(s.clockMillis));
    w.u8(s.online ? 1 : 0);
    writeTime(w, s.worldClock);
    w.varint(bitsOf(s.input.last.down));
    for (float a : s.input.last.axes) w.f32(a);
    w.varint(bitsOf(s.input.consumed));
    w.varint(s.shared.size());
    for (auto& [name, value] : s.shared) {
        w.text(name);
        w.text(value);
    }
    w.varint(s.stored.size());
    for (auto& [key, value] : s.stored) {
        w.text(key);
        if (auto* i = std::get_if<int32_t>(&value)) {
            w.u8(0);
            w.svarint(*i);
        } else {
            w.u8(1);
            w.text(std::get<std::string>(value));
        }
    }
    w.u8(s.autopilot ? 1 : 0);
    const ReplayAds& a = s.ads;
    w.u8(a.wrapper ? 1 : 0);
    w.u8(a.started ? 1 : 0);
    w.u8(a.covering ? 1 : 0);
    w.u8(a.coveringFormat);
    w.f32(a.scaleBeforeAd);
    w.u8(a.overlayShown ? 1 : 0);

    // A pad's axis stepped on from frame to frame goes as one run: its steps, one a frame.
    const std::vector<ReplayEvent>& events = rp.events;
    std::vector<bool> inRun(events.size(), false);
    std::vector<std::vector<size_t>> runs(events.size());
    size_t records = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (inRun[i]) continue;
        ++records;
        int32_t step = 0;
        if (events[i].kind != ReplayEvent::Kind::Axis || !steppedAxis(events[i].value, step)) continue;
        uint32_t at = events[i].frame;
        for (size_t j = i + 1; j < events.size() && events[j].frame <= at + 1; ++j) {
            const ReplayEvent& e = events[j];
            if (e.kind != ReplayEvent::Kind::Axis || e.index != events[i].index) continue;
            if (e.frame != at + 1 || !steppedAxis(e.value, step)) break;
            runs[i].push_back(j);
            inRun[j] = true;
            ++at;
        }
    }
    w.varint(records);
    uint32_t frame = 0;
    std::array<int32_t, size_t(Axis::Count)> lastStep{};
    auto stepOf = [&](const ReplayEvent& e) {
        int32_t step = 0;
        steppedAxis(e.value, step);
        const int32_t change = step - lastStep[e.index];
        lastStep[e.index] = step;
        return change;
    };
    for (size_t i = 0; i < events.size(); ++i) {
        if (inRun[i]) continue;
        const ReplayEvent& e = events[i];
        w.varint(e.frame - frame);
        frame = e.frame;
        if (!runs[i].empty()) {
            w.u8(kAxisRun);
            w.u8(e.index);
            w.varint(runs[i].size() + 1);
            w.svarint(stepOf(e));
            for (size_t j : runs[i]) w.svarint(stepOf(events[j]));
            continue;
        }
        w.u8(uint8_t(e.kind));
        switch (e.kind) {
        case ReplayEvent::Kind::Keys: w.varint(e.keys); break;
        case ReplayEvent::Kind::Axis: {
            int32_t step = 0;
            if (e.index < lastStep.size() && steppedAxis(e.value, step)) {
                w.u8(e.index | kStepped);
                w.svarint(stepOf(e));
            } else {
                w.u8(e.index);
                w.f32(e.value);
            }
            break;
        }
        case ReplayEvent::Kind::Command:
        case ReplayEvent::Kind::Click: w.text(e.text); break;
        case ReplayEvent::Kind::Hold:
            w.text(e.text);
            w.u8(e.index ? 1 : 0);
            break;
        case ReplayEvent::Kind::Ad: writeAdEntry(w, e.ad); break;
        }
    }

    const ReplayOutcome& o = rp.outcome;
    w.u8(uint8_t(o.end));
    w.i32(o.runMillis);
    w.i32(o.coins);
    w.u8(o.vehicle ? 1 : 0);
    for (int32_t mm : o.vehicleMillimetres) w.i32(mm);
    w.u32(o.frames);
    w.u8(uint8_t(o.stop));
    w.u32(crc32(w.bytes()));
    return std::move(w.bytes());
}

bool decodeReplay(std::string_view bytes, Replay& out, std::string& error) {
    out = Replay{};
    if (bytes.size() < sizeof kMark || std::memcmp(bytes.data(), kMark, sizeof kMark) != 0) {
        error = "not a replay of this game (it does not start with the replay mark)";
        return false;
    }
    Reader r(bytes.substr(sizeof kMark));
    out.format = r.u32("the format");
    out.gameVersion = r.text("the game's version");
    if (!r.ok()) {
        error = "damaged: " + r.problem();
        return false;
    }
    // The version first: another version may lay out everything after it differently.
    const std::string mine = replayGameVersion();
    if (out.gameVersion != mine || out.format != kReplayFormat) {
        error = "recorded by siren-city " + printableForLog(out.gameVersion, 40) + " (replay format " +
                std::to_string(out.format) + "); this is siren-city " + mine + " (replay format " +
                std::to_string(kReplayFormat) + "), which plays only replays of its own version";
        return false;
    }
    if (bytes.size() < sizeof kMark + 4 + 4 ||
        crc32(bytes.substr(0, bytes.size() - 4)) != Reader(bytes.substr(bytes.size() - 4)).u32("")) {
        error = "damaged: its checksum does not match (the file was changed or cut short)";
        return false;
    }
    // Again from the top, now that the bytes are known to be whole: the lead, then the rest.
    r = Reader(bytes.substr(0, bytes.size() - 4));
    for (size_t k = 0; k < sizeof kMark; ++k) r.u8("the mark");
    r.u32("the format");
    r.text("the game's version");

    ReplayStart& s = out.start;
    s.scene = r.text("the scene's name");
    if (r.ok() && (s.scene.empty() || printableForLog(s.scene, 200) != s.scene)) r.fail("the scene's name is not a name");
    s.seed = r.u64("the seed");
    s.clockMillis = int64_t(r.u64("the clock"));
    s.online = r.flag("the network answer");
    readTime(r, s.worldClock);
    s.input.last.down = actionsOf(r, uint32_t(r.varint("the keys held at the start")), "the keys held at the start");
    for (float& a : s.input.last.axes) {
        a = r.f32("an axis at the start");
        if (r.ok() && (a < -1 || a > 1)) r.fail("an axis at the start is outside -1..1");
    }
    s.input.consumed = actionsOf(r, uint32_t(r.varint("the keys taken at the start")), "the keys taken at the start");
    for (uint32_t n = r.count("the number of shared values", kMaxValues), k = 0; k < n && r.ok(); ++k) {
        std::string name = r.text("a shared value's name");
        std::string value = r.text("a shared value");
        s.shared.emplace_back(std::move(name), std::move(value));
    }
    for (uint32_t n = r.count("the number of stored values", kMaxValues), k = 0; k < n && r.ok(); ++k) {
        std::string key = r.text("a stored key");
        uint8_t type = r.u8("a stored value's type");
        if (type == 0) s.stored[key] = r.sint32("a stored number");
        else if (type == 1) s.stored[key] = r.text("a stored text");
        else r.fail("a stored value that is neither a number nor a text");
    }
    s.autopilot = r.flag("the autopilot");
    ReplayAds& a = s.ads;
    a.wrapper = r.flag("the ad wrapper");
    a.started = r.flag("the ad network's start");
    a.covering = r.flag("the ad cover");
    a.coveringFormat = r.u8("the covering ad's format");
    if (r.ok() && a.coveringFormat > uint8_t(FullScreenFormat::RewardedInterstitial))
        r.fail("a covering ad of a format this game does not have");
    a.scaleBeforeAd = r.f32("the time scale under the ad");
    a.overlayShown = r.flag("the ad overlay");

    const uint32_t records = r.count("the number of events", kMaxEvents);
    uint64_t frame = 0;
    std::array<int32_t, size_t(Axis::Count)> lastStep{};
    if (r.ok()) out.events.reserve(std::min<uint32_t>(records, uint32_t(bytes.size())));
    bool runs = false;
    for (uint32_t k = 0; k < records && r.ok(); ++k) {
        frame += r.varint("an event's frame");
        if (r.ok() && (frame == 0 || frame > kMaxFrames + 1)) r.fail("an event outside the run's frames");
        if (r.ok() && r.peek() == kAxisRun) {
            readAxisRun(r, uint32_t(frame), lastStep, out.events);
            runs = true;
            continue;
        }
        ReplayEvent e;
        e.frame = uint32_t(frame);
        readEvent(r, e, lastStep);
        out.events.push_back(std::move(e));
        if (r.ok() && out.events.size() > kMaxEvents) r.fail("more events than a recording writes");
    }
    // A run's later values belong to the frames after it, among the events read later.
    if (runs)
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const ReplayEvent& x, const ReplayEvent& y) { return x.frame < y.frame; });

    ReplayOutcome& o = out.outcome;
    uint8_t end = r.u8("the run's end");
    if (r.ok() && end > uint8_t(ReplayEnd::Refused)) r.fail("an end of a kind no recording writes");
    o.end = ReplayEnd(end);
    o.runMillis = r.i32("the run's time");
    o.coins = r.i32("the coins");
    o.vehicle = r.flag("the vehicle");
    for (int32_t& mm : o.vehicleMillimetres) mm = r.i32("the vehicle's position");
    o.frames = r.u32("the number of frames");
    uint8_t stop = r.u8("what ended the recording");
    if (r.ok() && stop > uint8_t(ReplayStop::Quit)) r.fail("a stop of a kind no recording writes");
    o.stop = ReplayStop(stop);
    if (r.ok() && (o.frames == 0 || o.frames > kMaxFrames)) r.fail("a run of no frames, or of more than a day");
    if (r.ok() && !out.events.empty() && out.events.back().frame > o.frames + 1)
        r.fail("an event after the run's last frame");
    if (r.ok() && r.at() != bytes.size() - 4) r.fail("bytes after the outcome");
    if (!r.ok()) {
        error = "damaged: " + r.problem();
        return false;
    }
    return true;
}

bool readReplayFile(const std::filesystem::path& file, Replay& out, std::string& error) {
    const std::string name = printableForLog(file.string(), 300);
    FileReadResult read = readRegularFile(file, kMaxReplayBytes);
    if (read.status == FileReadResult::Status::Missing) {
        error = name + ": no such file";
        return false;
    }
    if (!read.ok()) {
        error = name + " " + read.error;
        return false;
    }
    if (!decodeReplay(read.text, out, error)) {
        error = name + ": " + error;
        return false;
    }
    return true;
}

} // namespace siren
