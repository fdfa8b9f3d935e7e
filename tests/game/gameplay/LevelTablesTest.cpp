// The level tables (time limits, rewards, objectives): the shipped files keep the rules every run
// relies on, and a bad or missing row is one error naming the file and the row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/LevelTables.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren::test {
namespace {

// Checks the table loader in two ways: the shipped files go through loadCurrent and are read back
// from current(), while made-up tables go as text straight into the readers of a local
// LevelTables, which leaves the shared one alone. Small helpers build complete tables, so the one
// fault a test plants is the one problem reported. missingFor ties the three tables together by
// telling what stops a mode and level from being played. The current tables are shared by the
// whole process, so the test that loads a broken folder must load the shipped ones again at its
// end.
constexpr int kStoryLevels = GamePlayManager::kLastLevel;

// A table file whose rows are the given ones, each a JSON object's members.
std::string tableText(const char* list, const std::vector<std::string>& rows) {
    // For the list name timeLimits this head is `{"timeLimits": [`, 16 characters long. The
    // RowNotAnObject case cuts off exactly that many to put its own first row in, so a change to
    // the spacing here breaks that case.
    std::string text = std::string("{\"") + list + "\": [";
    // The first row gets no comma before it, and an empty list of rows still gives a valid empty
    // JSON list.
    for (size_t i = 0; i < rows.size(); ++i) text += (i ? ", {" : "{") + rows[i] + "}";
    return text + "]}";
}

// Rows for every story level, with `extra` after them.
std::vector<std::string> storyLimits(std::vector<std::string> extra = {}) {
    // A missing story level is an error of its own, so the base rows cover them all. The extras
    // come last: with eight story levels the first extra is row 8 counted from 0, the index the
    // expected messages carry. Another kLastLevel would shift those indices.
    std::vector<std::string> rows;
    for (int l = 1; l <= kStoryLevels; ++l) rows.push_back("\"level\": " + std::to_string(l) + ", \"seconds\": 100");
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
}

TEST(LevelTables, TheShippedTablesGiveEveryStoryLevelOfBothModesWhatARunNeeds) {
    // Captured so that a failed load can show its first logged line in the assertion message.
    LogCapture log;
    ASSERT_TRUE(LevelTables::loadCurrent(SIREN_ASSETS)) << (log.lines().empty() ? "" : log.lines().front());
    const LevelTables& t = LevelTables::current();
    for (int mode : {1, 2})
        for (int level = 1; level <= kStoryLevels; ++level) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            EXPECT_EQ(t.missingFor(mode, level), "");
            // Fatal, unlike the check above it, because the next line dereferences the pointer.
            ASSERT_NE(t.objective(mode, level), nullptr);
            EXPECT_FALSE(t.objective(mode, level)->empty());
        }
    // The limits and the rewards cover the same levels, so every level with one can be played.
    ASSERT_EQ(t.timeLimits().size(), t.rewards().size());
    // With the sizes equal, finding a reward for each limited level is enough to show that both
    // tables hold the same levels. This reaches levels past the story too, and those are checked
    // in mode 1 alone.
    for (auto& [level, seconds] : t.timeLimits()) {
        EXPECT_NE(t.reward(level), nullptr) << "level " << level;
        EXPECT_EQ(t.missingFor(1, level), "") << "level " << level;
    }
}

// Equal rewards on neighbouring levels pass, since only a fall is refused. The comparison follows
// the order in which rewards() hands out its levels.
TEST(LevelTables, TheShippedRewardsNeverFallAsLevelsRiseAndEachLineShowsItsCoins) {
    ASSERT_TRUE(LevelTables::loadCurrent(SIREN_ASSETS));
    int previous = 0;
    for (auto& [level, reward] : LevelTables::current().rewards()) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_GE(reward.coins, previous);
        previous = reward.coins;
        const std::string line = reward.line(reward.coins);
        EXPECT_NE(line.find(std::to_string(reward.coins)), std::string::npos) << line;
        // The number could stand in the text by chance, so the placeholder must also be gone from
        // the line.
        EXPECT_EQ(line.find(LevelTables::kCoinsPlaceholder), std::string::npos) << line;
    }
}

// The number shown is the argument of line(), not the row's own coins: a row of 300 asked for 600
// says 600. A text may hold the placeholder twice, and both places are filled.
TEST(LevelTables, ARewardLineShowsTheCoinsPaidWhereItsTextSays) {
    LevelReward r{300, "Paid {coins} coins!"};
    EXPECT_EQ(r.line(300), "Paid 300 coins!");
    EXPECT_EQ(r.line(600), "Paid 600 coins!");
    EXPECT_EQ((LevelReward{5, "{coins}+{coins}"}.line(5)), "5+5");
}

// One faulty table and the error it must give. The kind picks both the reader the text goes to and
// the file name the error must begin with.
struct BadTable {
    const char* name;
    enum Kind { Limits, Rewards, Objectives } kind;
    std::string text;
    const char* message; // a part of the one error
};

// Gives one row for each mode and story level, mode 1 first, so with eight levels an extra row has
// index 16. Modes and levels count from 1, so the default zeros skip nothing. A row is left out
// when both numbers match: 2 and 8 drop just the last one.
std::string objectiveRows(const std::string& extra, int skipMode = 0, int skipLevel = 0) {
    std::vector<std::string> rows;
    for (int m = 1; m <= 2; ++m)
        for (int l = 1; l <= kStoryLevels; ++l)
            if (m != skipMode || l != skipLevel)
                rows.push_back("\"mode\": " + std::to_string(m) + ", \"level\": " + std::to_string(l) + ", \"text\": \"Go!\"");
    if (!extra.empty()) rows.push_back(extra);
    return tableText("objectives", rows);
}

// The extra row follows the story rows, at index 8 with eight levels. The base texts carry {coins}
// because a reward text without it is itself an error.
std::string rewardRows(const std::string& extra) {
    std::vector<std::string> rows;
    for (int l = 1; l <= kStoryLevels; ++l)
        rows.push_back("\"level\": " + std::to_string(l) + ", \"coins\": 100, \"text\": \"Got {coins}\"");
    rows.push_back(extra);
    return tableText("rewards", rows);
}

class BadTableTest : public ::testing::TestWithParam<BadTable> {};

// The count must be exactly one: a reader that also reported a consequence of the fault, such as a
// rejected story row as missing, would fail here.
TEST_P(BadTableTest, IsOneErrorNamingTheFileAndTheRow) {
    const BadTable& c = GetParam();
    LevelTables t;
    std::vector<std::string> problems;
    if (c.kind == BadTable::Limits) t.readTimeLimits(c.text, problems);
    if (c.kind == BadTable::Rewards) t.readRewards(c.text, problems);
    if (c.kind == BadTable::Objectives) t.readObjectives(c.text, problems);
    // Fatal because the checks below read problems[0]. On failure it prints the first and the last
    // problem.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems[0] + " | " + problems.back());
    const char* file = c.kind == BadTable::Limits    ? "config/time-limits.json: "
                       : c.kind == BadTable::Rewards ? "config/rewards.json: "
                                                     : "config/objectives.json: ";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // error begins with the file name.
    EXPECT_EQ(problems[0].rfind(file, 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.message), std::string::npos) << problems[0];
}

// Messages are matched as parts, so a case may give just the piece that matters. Row indices count
// from 0: in LevelTwice the extra row is timeLimits[8] and the row it repeats, level 3, is
// timeLimits[2]. The label of a row grows with what could be read: a bad level leaves the index
// alone, a good one adds the level. Case names become test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTableTest,
    ::testing::Values(
        BadTable{"NotJson", BadTable::Limits, "{\"timeLimits\": [", "not valid JSON"},
        BadTable{"NoList", BadTable::Limits, "{\"limits\": []}", "field 'timeLimits': missing"},
        BadTable{"ListOfWrongKind", BadTable::Rewards, "{\"rewards\": {}}", "field 'rewards': expected a list"},
        BadTable{"RowNotAnObject", BadTable::Limits, "{\"timeLimits\": [7, " + tableText("timeLimits", storyLimits()).substr(16),
                 "timeLimits[0]: expected an object, found an integer"},
        BadTable{"LimitAsText", BadTable::Limits, tableText("timeLimits", storyLimits({"\"level\": 9, \"seconds\": \"90\""})),
                 "timeLimits[8] (level 9): field 'seconds': expected a number from 1 to 86400, found a text; the row is left out"},
        BadTable{"LimitOfNothing", BadTable::Limits, tableText("timeLimits", storyLimits({"\"level\": 9, \"seconds\": 0"})),
                 "timeLimits[8] (level 9): field 'seconds': expected a number from 1 to 86400, found 0"},
        BadTable{"LevelZero", BadTable::Limits, tableText("timeLimits", storyLimits({"\"level\": 0, \"seconds\": 60"})),
                 "timeLimits[8]: field 'level': expected a whole number from 1 to 9999, found 0"},
        BadTable{"LevelLeftOut", BadTable::Limits, tableText("timeLimits", storyLimits({"\"seconds\": 60"})),
                 "timeLimits[8]: field 'level': missing"},
        BadTable{"FieldMisspelt", BadTable::Limits,
                 tableText("timeLimits", storyLimits({"\"level\": 9, \"seconds\": 60, \"secnds\": 61"})),
                 "timeLimits[8] (level 9): field 'secnds': unknown field (known: level, seconds)"},
        BadTable{"LevelTwice", BadTable::Limits, tableText("timeLimits", storyLimits({"\"level\": 3, \"seconds\": 60"})),
                 "timeLimits[8] (level 3): level 3 has a row already (timeLimits[2]); this one is left out"},
        BadTable{"StoryLevelMissing", BadTable::Limits,
                 tableText("timeLimits", {"\"level\": 1, \"seconds\": 90", "\"level\": 2, \"seconds\": 90",
                                          "\"level\": 3, \"seconds\": 90", "\"level\": 4, \"seconds\": 90",
                                          "\"level\": 6, \"seconds\": 90", "\"level\": 7, \"seconds\": 90",
                                          "\"level\": 8, \"seconds\": 90"}),
                 "no row for level 5"},
        // A row for the story level that is bad is its one error: not a second one as missing.
        BadTable{"BadStoryRow", BadTable::Limits,
                 tableText("timeLimits", {"\"level\": 1, \"seconds\": 90", "\"level\": 2, \"seconds\": 90",
                                          "\"level\": 3, \"seconds\": 90", "\"level\": 4, \"seconds\": 90",
                                          "\"level\": 5, \"seconds\": -1", "\"level\": 6, \"seconds\": 90",
                                          "\"level\": 7, \"seconds\": 90", "\"level\": 8, \"seconds\": 90"}),
                 "timeLimits[4] (level 5): field 'seconds'"},
        BadTable{"CoinsNegative", BadTable::Rewards, rewardRows("\"level\": 9, \"coins\": -5, \"text\": \"Got {coins}\""),
                 "rewards[8] (level 9): field 'coins': expected a whole number from 1 to 1000000, found -5"},
        BadTable{"LineWithoutCoins", BadTable::Rewards, rewardRows("\"level\": 9, \"coins\": 5, \"text\": \"Well done\""),
                 "rewards[8] (level 9): field 'text': expected a text with {coins} where the coins go"},
        BadTable{"ObjectiveOfModeThree", BadTable::Objectives, objectiveRows("\"mode\": 3, \"level\": 1, \"text\": \"Go!\""),
                 "objectives[16]: field 'mode': expected a whole number from 1 to 2, found 3"},
        BadTable{"ObjectiveEmpty", BadTable::Objectives, objectiveRows("\"mode\": 1, \"level\": 9, \"text\": \"\""),
                 "objectives[16] (mode 1, level 9): field 'text': expected a non-empty text"},
        BadTable{"ObjectiveMissing", BadTable::Objectives, objectiveRows("", 2, 8), "no row for mode 2, level 8"}),
    [](const ::testing::TestParamInfo<BadTable>& c) { return std::string(c.param.name); });

// The good row for level 10 stands after the bad one for level 9, so its limit of 500 shows that
// reading goes on past the fault.
TEST(LevelTables, ABadRowCostsOnlyThatRow) {
    LevelTables t;
    std::vector<std::string> problems;
    t.readTimeLimits(tableText("timeLimits", storyLimits({"\"level\": 9, \"seconds\": true", "\"level\": 10, \"seconds\": 500"})),
                     problems);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_FALSE(t.timeLimit(9));
    // Fatal, as the value is dereferenced on the next line.
    ASSERT_TRUE(t.timeLimit(10));
    EXPECT_FLOAT_EQ(*t.timeLimit(10), 500);
    EXPECT_FLOAT_EQ(*t.timeLimit(3), 100);
}

// The three tables are given different gaps: limits for 1 to 9, rewards for 1 to 8 and 10,
// objectives for 1 to 8 without mode 1 level 4. Where several things are lacking the first is
// named, in the order limit, reward, objective: level 9 lacks a reward and an objective and
// reports the reward, level 10 lacks a limit and an objective and reports the limit.
TEST(LevelTables, WhatALevelLacksIsNamedWithItsFile) {
    LevelTables t;
    std::vector<std::string> problems;
    t.readTimeLimits(tableText("timeLimits", storyLimits({"\"level\": 9, \"seconds\": 60"})), problems);
    t.readRewards(rewardRows("\"level\": 10, \"coins\": 5, \"text\": \"{coins}\""), problems);
    t.readObjectives(objectiveRows("", 1, 4), problems);
    ASSERT_EQ(problems.size(), 1u); // mode 1 level 4 has no objective
    EXPECT_EQ(t.missingFor(1, 3), "");
    EXPECT_EQ(t.missingFor(1, 4), "it has no objective in config/objectives.json");
    EXPECT_EQ(t.missingFor(2, 4), "");
    // Level 4 tells the modes apart: its objective is missing in mode 1 and present in mode 2, so
    // an empty answer means mode 2 was looked up.
    EXPECT_EQ(t.missingFor(3, 4), "") << "any mode but 1 plays mode 2";
    EXPECT_EQ(t.missingFor(1, 9), "it has no reward in config/rewards.json");
    EXPECT_EQ(t.missingFor(1, 10), "it has no time limit in config/time-limits.json");
    EXPECT_EQ(t.missingFor(1, 0), "it has no time limit in config/time-limits.json");
}

TEST(LevelTables, MissingFilesAreOneErrorEachAndLeaveNoLevelPlayable) {
    TestFolder folder;
    std::filesystem::create_directories(folder / "config");
    // The one file present is valid and covers the story levels, so it adds no line to the two
    // expected from the missing files.
    TestFolder::write(folder / "config" / "rewards.json", rewardRows("\"level\": 9, \"coins\": 5, \"text\": \"{coins}\""));
    LogCapture log;
    EXPECT_FALSE(LevelTables::loadCurrent(folder.path()));
    EXPECT_EQ(log.lines().size(), 2u) << "one for each missing file";
    EXPECT_TRUE(log.contains("time-limits.json: no such file"));
    EXPECT_TRUE(log.contains("objectives.json: no such file"));
    EXPECT_EQ(LevelTables::current().missingFor(1, 1), "it has no time limit in config/time-limits.json");
    // The checks before this line are non-fatal, so the shipped tables come back even when one of
    // them fails.
    EXPECT_TRUE(LevelTables::loadCurrent(SIREN_ASSETS)); // as the other tests expect them
}

} // namespace
} // namespace siren::test
