// The JSON Lines analytics service: file form, sessions, the size cap and failing disks.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "packages/analyticsdk/JsonLinesAnalytics.h"

namespace siren {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::system_clock;

// "prefix" + std::to_string(n) trips a false -Wrestrict in g++ 12 at -O3.
std::string numbered(const char* prefix, unsigned long long n) {
    std::string out(prefix);
    out.append(std::to_string(n));
    return out;
}

// 2026-12-23T09:20:07.123Z
const Clock::time_point kT0 = Clock::time_point(std::chrono::milliseconds(1798017607123LL));

// Gives each test its own temporary folder, a clock that moves only when the test changes now, and
// session ids that count s1, s2 and so on. File names and timestamps can therefore be compared
// exactly. The option callbacks hold this, so a service must not outlive the fixture; the tests
// keep it as a local variable.
class AnalyticsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two 32-bit draws form a 64-bit suffix, which keeps test runs at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() / numbered("siren-analytics-", (static_cast<unsigned long long>(rd()) << 32) | rd());
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown().
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    JsonLinesAnalyticsOptions options() {
        JsonLinesAnalyticsOptions o;
        o.dataDir = dir;
        o.clock = [this] { return now; };
        o.newSessionId = [this] { return numbered("s", static_cast<unsigned>(++sessions)); };
        return o;
    }

    fs::path folder() const { return dir / "analytics"; }

    std::vector<fs::path> sessionFiles() const {
        std::vector<fs::path> out;
        // With an error code a missing folder yields an empty range instead of an exception, so
        // tests can ask for the files before the folder exists.
        std::error_code ec;
        for (auto& e : fs::directory_iterator(folder(), ec)) {
            if (e.path().extension() == ".jsonl") out.push_back(e.path());
        }
        // Directory order is unspecified. The names begin with a fixed-width UTC start time, so
        // sorting by name puts the sessions in the order they started.
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::vector<json> readLines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<json> out;
        for (std::string line; std::getline(in, line);) {
            // Parsing without exceptions lets the test report the broken line and read on; the
            // line is still added, so the count stays true.
            json j = json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
            out.push_back(j);
        }
        return out;
    }

    static std::vector<std::string> kinds(const std::vector<json>& lines) {
        std::vector<std::string> out;
        for (const json& j : lines) out.push_back(j.value("kind", "?"));
        return out;
    }

    static void writeFile(const fs::path& p, std::size_t bytes) {
        std::ofstream out(p, std::ios::binary);
        out << std::string(bytes, 'x');
    }

    LogCapture capture;
    fs::path dir;
    Clock::time_point now = kT0;
    int sessions = 0;
};

TEST_F(AnalyticsFiles, EveryLineIsOneJsonObjectWithTimestampSessionAndKind) {
    JsonLinesAnalytics a(options());
    a.start();
    // 1.5 s on top of 07.123 makes 08.623, which tells the stamp of the start line from those of
    // the later events.
    now += std::chrono::milliseconds(1500);
    a.customEvent("PoliceMode:LevelStart:3");
    a.progressionEvent(ProgressionStatus::Complete, "GamePlay", "Level", 8);
    a.adEvent(AdAction::RewardReceived, AdType::RewardedVideo, "GamePlay", "1");
    a.endSession();
    // The file is read while the service is still alive, so the lines have to be flushed to disk
    // first.
    a.flush();

    auto files = sessionFiles();
    ASSERT_EQ(files.size(), 1u);
    auto lines = readLines(files[0]);
    ASSERT_EQ(kinds(lines), (std::vector<std::string>{"start", "custom", "progression", "ad", "end"}));
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const json& j : lines) {
        ASSERT_TRUE(j.is_object());
        EXPECT_TRUE(std::regex_match(j.value("ts", ""), iso)) << j.dump();
        EXPECT_EQ(j.value("session", ""), "s1");
    }
    EXPECT_EQ(lines[0]["ts"], "2026-12-23T09:20:07.123Z");
    EXPECT_EQ(lines[1]["ts"], "2026-12-23T09:20:08.623Z");
    EXPECT_EQ(lines[1]["id"], "PoliceMode:LevelStart:3");
    EXPECT_EQ(lines[2]["status"], "complete");
    EXPECT_EQ(lines[2]["p1"], "GamePlay");
    EXPECT_EQ(lines[2]["p2"], "Level");
    EXPECT_EQ(lines[2]["score"], 8);
    EXPECT_EQ(lines[3]["action"], "rewardReceived");
    EXPECT_EQ(lines[3]["adType"], "rewardedVideo");
    EXPECT_EQ(lines[3]["network"], "GamePlay");
    EXPECT_EQ(lines[3]["placement"], "1");
    EXPECT_TRUE(capture.count("analytics: cannot") == 0);
}

TEST_F(AnalyticsFiles, EventTextsAreEscapedNotTrustedAndNeverThrow) {
    JsonLinesAnalytics a(options());
    a.start();
    // The raw newline would split the entry in two if it were not escaped. The byte 0xff cannot
    // occur in UTF-8, and the JSON library's dump() throws on it by default. The space after \xff
    // also matters to the compiler: without it the e of "end" would be read as a further hex
    // digit.
    a.customEvent("quote\" newline\n backslash\\ bad-utf8 \xff end");
    a.flush();
    auto lines = readLines(sessionFiles().at(0));
    ASSERT_EQ(lines.size(), 2u);
    const std::string id = lines[1]["id"];
    // Only the text before the bad byte is compared, which leaves open what is written in its
    // place.
    EXPECT_EQ(id.rfind("quote\" newline\n backslash\\ bad-utf8 ", 0), 0u);
    EXPECT_EQ(a.events().back().id.back(), 'd');  // memory keeps the text as given
}

// The session file stays open while the game runs: a browser the game starts must not inherit it.
TEST_F(AnalyticsFiles, TheOpenSessionFileIsClosedOnExec) {
    JsonLinesAnalytics a(options());
    a.start();
    a.customEvent("x");
    a.flush();
    // The links under /proc/self/fd hold resolved paths, so the name must be resolved as well or a
    // link in the temporary path would prevent a match.
    const fs::path file = fs::canonical(a.sessionFile());
    int found = 0;
    for (auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // A link that cannot be read gives an empty path and is passed over like the descriptors
        // of other files.
        if (fs::read_symlink(e.path(), ec) != file) continue;
        ++found;
        const int fd = std::stoi(e.path().filename().string());
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC) << "descriptor " << fd << " is inherited by programs we start";
    }
    // With no match the loop would have checked nothing; more than one would mean a second
    // descriptor on the same file.
    EXPECT_EQ(found, 1);
}

TEST_F(AnalyticsFiles, OneFilePerSessionNamedByStartTimeAndId) {
    JsonLinesAnalytics a(options());
    a.start();
    a.customEvent("first");
    a.endSession();
    // 61 s changes both the minute and the second, 09:20:07 to 09:21:08, and so shows that the
    // second file is named by its own start.
    now += std::chrono::seconds(61);
    a.start();
    a.customEvent("second");
    EXPECT_EQ(a.sessionFile(), folder() / "session-20261223T092108.123Z-s2.jsonl");
    a.endSession();
    a.flush();

    auto files = sessionFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].filename(), "session-20261223T092007.123Z-s1.jsonl");
    EXPECT_EQ(files[1].filename(), "session-20261223T092108.123Z-s2.jsonl");
    auto first = readLines(files[0]);
    auto second = readLines(files[1]);
    EXPECT_EQ(kinds(first), (std::vector<std::string>{"start", "custom", "end"}));
    EXPECT_EQ(first[1]["id"], "first");
    EXPECT_EQ(second[1]["id"], "second");
    EXPECT_EQ(second[1]["session"], "s2");
}

TEST_F(AnalyticsFiles, ASecondStartWhileRunningStartsNothing) {
    JsonLinesAnalytics a(options());
    a.start();
    a.start();
    a.flush();
    // A real second start would appear as a file for s2 or as a second start line in the first
    // file.
    EXPECT_EQ(sessionFiles().size(), 1u);
    EXPECT_EQ(kinds(readLines(sessionFiles()[0])), std::vector<std::string>{"start"});
    EXPECT_EQ(a.sessionId(), "s1");
}

TEST_F(AnalyticsFiles, EventsBeforeStartAreKeptAndWrittenAfterTheStartLine) {
    JsonLinesAnalytics a(options());
    a.customEvent("GameExitted: :MainMenu:1");
    a.progressionEvent(ProgressionStatus::Start, "GamePlay", "Level", 1);
    ASSERT_EQ(a.events().size(), 2u);
    // The session id stays empty until start(), which goes back and fills it in on the events
    // already in memory.
    EXPECT_EQ(a.events()[0].session, "");
    EXPECT_TRUE(sessionFiles().empty());

    // Moves the clock so that a stamp taken at writing, 09:20:12.123, would differ from the time
    // of the event, 09:20:07.123.
    now += std::chrono::seconds(5);
    a.start();
    a.customEvent("after");
    a.flush();
    EXPECT_EQ(a.events()[0].session, "s1");
    auto lines = readLines(sessionFiles().at(0));
    // The start line comes first although it is the later one, so timestamps within a file need
    // not ascend. The held events carry the mark beforeStart; later ones leave the field out
    // rather than set it to false.
    ASSERT_EQ(kinds(lines), (std::vector<std::string>{"start", "custom", "progression", "custom"}));
    EXPECT_EQ(lines[1]["id"], "GameExitted: :MainMenu:1");
    EXPECT_EQ(lines[1]["ts"], "2026-12-23T09:20:07.123Z");  // when it happened, not when written
    EXPECT_EQ(lines[1].value("beforeStart", false), true);
    EXPECT_EQ(lines[3].count("beforeStart"), 0u);
}

TEST_F(AnalyticsFiles, EventsBetweenSessionsGoToTheNextSession) {
    JsonLinesAnalytics a(options());
    a.start();
    a.endSession();
    // The ended file is closed to new events: its end line stays last, and this event waits for
    // the next start(). The clock does not move, so the two file names differ only in s1 and s2.
    a.customEvent("between");
    a.start();
    a.flush();
    auto files = sessionFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(kinds(readLines(files[0])), (std::vector<std::string>{"start", "end"}));
    auto second = readLines(files[1]);
    ASSERT_EQ(kinds(second), (std::vector<std::string>{"start", "custom"}));
    EXPECT_EQ(second[1]["id"], "between");
    EXPECT_EQ(second[1]["session"], "s2");
}

TEST_F(AnalyticsFiles, MemoryListNumbersEveryEventOfTheProcessInOrder) {
    JsonLinesAnalytics a(options());
    a.customEvent("a");
    a.start();
    a.adEvent(AdAction::FailedToShow, AdType::RewardedVideo, "GamePlay", "1");
    a.endSession();
    a.customEvent("b");
    const auto& ev = a.events();
    ASSERT_EQ(ev.size(), 5u);
    std::vector<AnalyticsKind> expected{AnalyticsKind::Custom, AnalyticsKind::SessionStart, AnalyticsKind::Ad,
                                        AnalyticsKind::SessionEnd, AnalyticsKind::Custom};
    // Session start and end are events too, which makes five. Numbers begin at 1 and run on across
    // sessions, and the calls themselves fill the list, with no flush needed.
    for (std::size_t i = 0; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i].sequence, i + 1);
        EXPECT_EQ(ev[i].kind, expected[i]);
    }
    EXPECT_EQ(ev[2].action, AdAction::FailedToShow);
    EXPECT_EQ(ev[2].placement, "1");
    EXPECT_EQ(a.lastSequence(), 5u);
}

TEST_F(AnalyticsFiles, CapDeletesTheOldestSessionsFirstAndNothingElse) {
    fs::create_directories(folder());
    // Written in the order of their names, so name and file time agree on which is the oldest.
    writeFile(folder() / "session-20250101T000000.000Z-old1.jsonl", 400);
    writeFile(folder() / "session-20250102T000000.000Z-old2.jsonl", 400);
    writeFile(folder() / "session-20250103T000000.000Z-old3.jsonl", 400);
    writeFile(folder() / "notes.txt", 5000);  // not ours: never touched, never counted

    JsonLinesAnalyticsOptions o = options();
    // At the start 1200 bytes exceed the cap. Deleting old1 leaves 800, which fits as long as the
    // start line takes no more than 200.
    o.sizeCapBytes = 1000;
    JsonLinesAnalytics a(o);
    a.start();
    a.flush();
    // 1200 old bytes and a short start line: only the oldest has to go.
    EXPECT_FALSE(fs::exists(folder() / "session-20250101T000000.000Z-old1.jsonl"));
    EXPECT_TRUE(fs::exists(folder() / "session-20250102T000000.000Z-old2.jsonl"));
    EXPECT_TRUE(fs::exists(folder() / "session-20250103T000000.000Z-old3.jsonl"));
    EXPECT_TRUE(fs::exists(folder() / "notes.txt"));

    // The running session grows: the others go, oldest first, as they no longer fit together.
    for (int i = 0; i < 3; ++i) a.customEvent(numbered("PrisonerMode:LevelComplete:", static_cast<unsigned>(i)));
    // The cap also holds while a session is running. Once its file passes 200 bytes, 800 + 200 is
    // exceeded and old2 goes; old3 may stay until the running file passes 600, which the ten
    // events below bring about.
    a.flush();
    EXPECT_FALSE(fs::exists(folder() / "session-20250102T000000.000Z-old2.jsonl"));
    EXPECT_TRUE(fs::exists(folder() / "session-20250103T000000.000Z-old3.jsonl"));
    for (int i = 0; i < 10; ++i) a.customEvent(numbered("PrisonerMode:LevelComplete:", static_cast<unsigned>(i)));
    a.flush();
    EXPECT_FALSE(fs::exists(folder() / "session-20250103T000000.000Z-old3.jsonl"));
    EXPECT_EQ(sessionFiles().size(), 1u);
}

TEST_F(AnalyticsFiles, SessionAloneAtTheCapStopsWritingButKeepsEventsInMemory) {
    JsonLinesAnalyticsOptions o = options();
    o.sizeCapBytes = 400;
    JsonLinesAnalytics a(o);
    a.start();
    // The event texts alone come to more than 1900 bytes, so most of these lines cannot fit under
    // 400.
    for (int i = 0; i < 50; ++i) a.customEvent(numbered("GamePlay:MinutesPlayed:GreaterThanZero:", static_cast<unsigned>(i)));
    a.flush();
    EXPECT_LE(fs::file_size(a.sessionFile()), 400u);
    // Many events are dropped from the file but the cap is logged once; memory still holds the
    // start and all 50 events.
    EXPECT_EQ(capture.count("size cap"), 1);
    EXPECT_EQ(a.events().size(), 51u);
}

TEST_F(AnalyticsFiles, UnwritableFolderLogsOnceAndTheServiceGoesOn) {
    const fs::path notAFolder = dir / "file";
    writeFile(notAFolder, 3);
    JsonLinesAnalyticsOptions o = options();
    o.dataDir = notAFolder;  // analytics/ cannot be made under a plain file, not even by root
    JsonLinesAnalytics a(o);
    a.start();
    a.customEvent("one");
    a.flush();
    // A second session meets the same failure. The message is given once per service, not once per
    // session, while the events go on being counted: start, one, end, start, two.
    a.endSession();
    a.start();
    a.customEvent("two");
    a.flush();
    EXPECT_EQ(capture.count("analytics: cannot"), 1);
    EXPECT_TRUE(capture.contains((notAFolder / "analytics").string()));
    ASSERT_EQ(a.events().size(), 5u);
    EXPECT_EQ(a.events().back().id, "two");
}

// The fixed clock and the id s1 make the name of the first session's file known in advance, so a
// link can wait there. Opening it works and writing fails, which reaches the write error, whereas
// the test above fails before there is a file.
TEST_F(AnalyticsFiles, FullDiskLogsOnceAndTheServiceGoesOn) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    fs::create_directories(folder());
    // The next session's file is a link to a device that is always full.
    fs::create_symlink("/dev/full", folder() / "session-20261223T092007.123Z-s1.jsonl");
    JsonLinesAnalytics a(options());
    a.start();
    a.customEvent("lost on disk");
    a.flush();
    a.customEvent("still recorded");
    // The second flush has new data to write and fails again, yet the log keeps its single
    // message.
    a.flush();
    EXPECT_EQ(capture.count("analytics: cannot write"), 1);
    EXPECT_EQ(a.events().size(), 3u);
}

TEST_F(AnalyticsFiles, SessionIdCannotLeadOutOfTheFolder) {
    JsonLinesAnalyticsOptions o = options();
    o.newSessionId = [] { return std::string("../../escape"); };
    JsonLinesAnalytics a(o);
    a.start();
    a.flush();
    // Slashes kept from the id would add levels to the path, and the parent would no longer be the
    // analytics folder. The file count then shows that the session still got its file there.
    EXPECT_EQ(a.sessionFile().parent_path(), folder());
    EXPECT_EQ(sessionFiles().size(), 1u);
}

TEST(JsonLinesAnalytics, WithoutADataFolderEverythingStaysInMemory) {
    // No folder, clock or id source is set, so this also runs on the service's own defaults for
    // time and ids.
    JsonLinesAnalyticsOptions o;
    JsonLinesAnalytics a(o);
    a.start();
    a.customEvent("x");
    a.flush();
    EXPECT_TRUE(a.sessionFile().empty());
    EXPECT_EQ(a.events().size(), 2u);
    EXPECT_EQ(a.events()[0].session.size(), 16u);  // a random id
}

TEST(JsonLinesAnalytics, IsoTimestampsAreUtcWithMilliseconds) {
    struct Case {
        long long ms;
        const char* text;
    };
    // The cases sit on edges: the epoch, a leap day in a year divisible by 400, and -1 ms. The
    // last has to round down to the second before the epoch with .999; cutting toward zero would
    // give 1970 and a negative remainder.
    for (const Case& c : {Case{0, "1970-01-01T00:00:00.000Z"}, Case{1798017607123LL, "2026-12-23T09:20:07.123Z"},
                          Case{951782400999LL, "2000-02-29T00:00:00.999Z"}, Case{-1, "1969-12-31T23:59:59.999Z"}}) {
        EXPECT_EQ(JsonLinesAnalytics::isoTimestamp(Clock::time_point(std::chrono::milliseconds(c.ms))), c.text);
    }
}

TEST(AnalyticsNames, RoundTripIgnoringCase) {
    for (auto s : {ProgressionStatus::Start, ProgressionStatus::Complete, ProgressionStatus::Fail}) {
        EXPECT_EQ(parseProgressionStatus(progressionStatusName(s)), s);
    }
    EXPECT_EQ(parseAdAction("REWARDRECEIVED"), AdAction::RewardReceived);
    EXPECT_EQ(parseAdAction("failedtoshow"), AdAction::FailedToShow);
    EXPECT_EQ(parseAdType("RewardedVideo"), AdType::RewardedVideo);
    // Only a whole name matches: "started" begins with a valid one and is still refused, as is the
    // empty text.
    EXPECT_FALSE(parseProgressionStatus("started"));
    EXPECT_FALSE(parseAdType(""));
}

}  // namespace
}  // namespace siren
