// Replay files: every part of a run survives the file, and what is not a replay this program can
// play (another version, a damaged file, what no recording writes) is refused, saying why.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sys/stat.h>

#include "game/replay/ReplayFile.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren::test {
namespace {

// A run with one of everything a recording writes.
Replay sampleReplay() {
    // The tests below reach events by position, so the order of pushes here matters: 0 keys, 1
    // throttle axis, 2 to 5 the pad's steps, 6 the command, 7 the click, 8 the hold, 9 the ad. Put
    // a new event after these.
    Replay r;
    r.gameVersion = replayGameVersion();
    ReplayStart& s = r.start;
    s.scene = "GamePlay";
    // Eight different bytes, so a seed cut short or written in the wrong byte order would come
    // back changed.
    s.seed = 0x0123456789abcdefULL;
    s.clockMillis = 1798016400123;
    s.online = false;
    // More digits than a float can hold; the round trip compares it exactly, so the file must keep
    // the full double.
    s.worldClock.time = 12.345678901234;
    s.worldClock.realtime = 13.5;
    s.worldClock.deltaTime = 1.0f / 60;
    s.worldClock.unscaledDeltaTime = 1.0f / 60;
    s.worldClock.frameCount = 741;
    s.worldClock.fixedStepCount = 700;
    s.worldClock.fixedAccumulator = 1e-9;
    s.input.last.down[size_t(Action::Throttle)] = true;
    s.input.last.axes[size_t(Axis::Steer)] = -0.25f;
    s.input.consumed[size_t(Action::Confirm)] = true;
    s.shared = {{"activeLevel", "3"}, {"freeModeRequested", "false"}, {"rateUsLink", "https://example.org/x"}};
    // One whole number and one text, so both types of stored value pass through the file. The text
    // looks like a number and must still come back as text.
    s.stored = {{"currency", int32_t(-12)}, {"savedTime", std::string("-8584034188843020878")}};
    s.autopilot = true;
    s.ads = {true, true, true, 2, 0.5f, true};
    // The reference points into r.events, and a later push may move the events, so fill one in
    // before asking for the next.
    auto event = [&](uint32_t frame, ReplayEvent::Kind kind) -> ReplayEvent& {
        ReplayEvent e;
        e.frame = frame;
        e.kind = kind;
        r.events.push_back(e);
        return r.events.back();
    };
    // A bit mask of actions, here bits 0 and 2. A bit past the game's actions, such as bit 20, is
    // refused on decoding.
    event(1, ReplayEvent::Kind::Keys).keys = 0b101;
    ReplayEvent& axis = event(1, ReplayEvent::Kind::Axis);
    axis.index = uint8_t(Axis::Throttle);
    axis.value = 0.7f;
    // A pad's axis in steps of 1/256, moving on each frame: written as one run.
    uint32_t frame = 2;
    // The values are -128, -127, 256 and -256 steps of 1/256, which a float holds exactly, and
    // they fall on frames 2, 3, 4 and 5. The 0.7 above is 179.2 steps, so it does not fit this
    // form.
    for (float v : {-0.5f, -0.49609375f, 1.0f, -1.0f}) {
        ReplayEvent& pad = event(frame++, ReplayEvent::Kind::Axis);
        pad.index = uint8_t(Axis::Steer);
        pad.value = v;
    }
    event(6, ReplayEvent::Kind::Command).text = "set pref name \"a \\\"quoted\\\" text\"";
    event(6, ReplayEvent::Kind::Click).text = "Panels/PausePanel/ResumeBtn";
    ReplayEvent& hold = event(300, ReplayEvent::Kind::Hold);
    hold.text = "CarControls/ThrottleBtn";
    hold.index = 1;
    ReplayEvent& ad = event(301, ReplayEvent::Kind::Ad);
    ad.ad.kind = AdTapeEntry::Kind::Reward;
    ad.ad.source = AdTapeEntry::Source::Rewarded;
    ad.ad.unit = "unit";
    ad.ad.info = {AdFormat::Rewarded, "house", "patrol-cruiser", 0.25};
    ad.ad.error = {-1002, "AdNotReady"};
    ad.ad.reward = {"coins", 1};
    r.outcome = {ReplayEnd::Completed, 62350, 400, true, {12345, -120, -45678}, 301, ReplayStop::Quit};
    return r;
}

// Equal bytes after decoding and encoding again cover what the encoder writes, but a field the
// encoder left out would be missing on both sides. The direct comparisons with r catch that for
// the fields they name.
TEST(ReplayFile, EveryPartOfARunSurvivesTheFile) {
    const Replay r = sampleReplay();
    const std::string bytes = encodeReplay(r);
    Replay back;
    std::string error;
    ASSERT_TRUE(decodeReplay(bytes, back, error)) << error;
    EXPECT_EQ(encodeReplay(back), bytes);
    EXPECT_EQ(back.start.seed, r.start.seed);
    EXPECT_EQ(back.start.worldClock.time, r.start.worldClock.time);
    EXPECT_EQ(back.start.stored, r.start.stored);
    EXPECT_EQ(back.start.shared, r.start.shared);
    EXPECT_TRUE(back.start.input.consumed[size_t(Action::Confirm)]);
    ASSERT_EQ(back.events.size(), r.events.size());
    EXPECT_EQ(back.events[6].text, r.events[6].text);
    EXPECT_EQ(back.events[3].value, -0.49609375f);
    EXPECT_EQ(back.events[3].frame, 3u);
    EXPECT_EQ(back.events[5].value, -1.0f);
    EXPECT_EQ(back.events[8].frame, 300u);
    EXPECT_EQ(back.events[9].ad.info.creativeId, "patrol-cruiser");
    EXPECT_EQ(back.outcome, r.outcome);
}

// The label goes into failure output, bytes builds the input when the loop reaches the case, and
// message need only be a part of the error text.
struct Refused {
    const char* what;
    std::function<std::string()> bytes;
    const char* message;
};

// The change is made before encoding, so the checksum matches the changed content and decoding
// gets as far as the check on the value itself. This needs encodeReplay to write odd values
// without refusing them.
std::string encodedWith(const std::function<void(Replay&)>& change) {
    Replay r = sampleReplay();
    change(r);
    return encodeReplay(r);
}

// Counts from 1 for the last byte; fromEnd must lie between 1 and the file's size. XOR with 0x20
// flips one bit, so the byte is sure to differ while the length stays the same.
std::string withByteFlipped(size_t fromEnd) {
    std::string b = encodeReplay(sampleReplay());
    b[b.size() - fromEnd] ^= 0x20;
    return b;
}

TEST(ReplayFile, WhatIsNotAReplayOfThisVersionIsRefusedSayingWhy) {
    const std::string whole = encodeReplay(sampleReplay());
    // Cases that spoil finished bytes past the lead expect the checksum message; those built by
    // encodedWith expect the reason for their own value. NaN has its own case because it compares
    // false with both -1 and 1, so a plain range test could let it through. Cutting the run to 200
    // frames leaves the events at 300 and 301 past its end.
    const Refused cases[] = {
        {"empty", [] { return std::string(); }, "not a replay of this game"},
        {"a script", [] { return std::string("load GamePlay\nframes 10\n"); }, "not a replay of this game"},
        {"cut inside the lead", [&] { return whole.substr(0, 10); }, "damaged: at byte 0: it ends inside the format"},
        {"another version", [] { return encodedWith([](Replay& r) { r.gameVersion = "0.0.9"; }); },
         "recorded by siren-city 0.0.9 (replay format 1); this is siren-city"},
        {"another format", [] { return encodedWith([](Replay& r) { r.format = 7; }); }, "(replay format 7)"},
        {"cut short", [&] { return whole.substr(0, whole.size() / 2); }, "damaged: its checksum does not match"},
        {"a byte changed", [] { return withByteFlipped(40); }, "damaged: its checksum does not match"},
        {"a byte added", [&] { return whole + "x"; }, "damaged: its checksum does not match"},
        {"a command no recording writes",
         [] { return encodedWith([](Replay& r) { r.events[6].text = "screenshot /tmp/x.png"; }); },
         "a command no recording writes: 'screenshot /tmp/x.png'"},
        {"two commands in one",
         [] { return encodedWith([](Replay& r) { r.events[6].text = "load GamePlay\nload MainMenu"; }); },
         "a command no recording writes"},
        {"an event kind no recording writes",
         [] { return encodedWith([](Replay& r) { r.events[0].kind = ReplayEvent::Kind(9); }); },
         "an event of a kind no recording writes"},
        {"an axis past full", [] { return encodedWith([](Replay& r) { r.events[1].value = 1.3f; }); },
         "an axis value outside -1..1"},
        {"an axis that is not a number",
         [] { return encodedWith([](Replay& r) { r.events[1].value = std::numeric_limits<float>::quiet_NaN(); }); },
         "an axis value is not a finite number"},
        {"a key this game does not have", [] { return encodedWith([](Replay& r) { r.events[0].keys = 1u << 20; }); },
         "name an action this game does not have"},
        {"an empty button path", [] { return encodedWith([](Replay& r) { r.events[7].text = ""; }); },
         "a button path that is empty or not printable"},
        {"no frames", [] { return encodedWith([](Replay& r) { r.outcome.frames = 0; }); }, "a run of no frames"},
        {"an event after the last frame", [] { return encodedWith([](Replay& r) { r.outcome.frames = 200; }); },
         "an event after the run's last frame"},
        {"a negative clock", [] { return encodedWith([](Replay& r) { r.start.worldClock.time = -1; }); },
         "the world's clock holds a negative value"},
        {"an ad entry no recording writes",
         [] { return encodedWith([](Replay& r) { r.events[9].ad.kind = AdTapeEntry::Kind(40); }); },
         "an ad entry of a kind no recording writes"},
        {"an end no recording writes", [] { return encodedWith([](Replay& r) { r.outcome.end = ReplayEnd(5); }); },
         "an end of a kind no recording writes"},
        {"a text too long", [] { return encodedWith([](Replay& r) { r.events[7].text = std::string(70000, 'a'); }); },
         "a button path is longer than"},
    };
    for (const Refused& c : cases) {
        Replay r;
        std::string error;
        EXPECT_FALSE(decodeReplay(c.bytes(), r, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ReplayFile, TheFileIsNamedInEveryRefusal) {
    TestFolder dir;
    Replay r;
    std::string error;
    EXPECT_FALSE(readReplayFile(dir.path() / "none.replay", r, error));
    EXPECT_EQ(error, (dir.path() / "none.replay").string() + ": no such file");
    EXPECT_FALSE(readReplayFile(dir.path(), r, error));
    EXPECT_NE(error.find("is a folder, not a regular file"), std::string::npos) << error;
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // reader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    EXPECT_FALSE(readReplayFile(dir.path() / "pipe", r, error)); // refused at once, never waited on
    EXPECT_NE(error.find("is a named pipe"), std::string::npos) << error;
    TestFolder::write(dir.path() / "old.replay", encodedWith([](Replay& x) { x.gameVersion = "0.0.9"; }));
    EXPECT_FALSE(readReplayFile(dir.path() / "old.replay", r, error));
    // Searching backwards from position 0 matches at the very start or not at all: the path comes
    // first, then the decoder's own reason.
    EXPECT_EQ(error.rfind((dir.path() / "old.replay").string() + ": recorded by siren-city 0.0.9", 0), 0u) << error;
    TestFolder::write(dir.path() / "good.replay", encodeReplay(sampleReplay()));
    EXPECT_TRUE(readReplayFile(dir.path() / "good.replay", r, error)) << error;
}

} // namespace
} // namespace siren::test
