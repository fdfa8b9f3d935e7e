// The level tables (time limits, rewards, objectives): whatever a file holds, every row kept is in
// its range, every message is printable, and a level is playable exactly when its rows are there.
#include <string>
#include <vector>

#include "game/gameplay/LevelTables.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(leveltables) {
    // One input read as each of the three files, so a seed holding all three lists reaches them all.
    siren::LevelTables t;
    std::vector<std::string> problems;
    t.readTimeLimits(input, problems);
    t.readRewards(input, problems);
    t.readObjectives(input, problems);
    for (const std::string& p : problems) siren::fuzz::requirePrintable(p, "level table error");

    for (auto& [level, seconds] : t.timeLimits())
        if (level < 1 || !(seconds >= 1.0f && seconds <= 86400.0f)) siren::fuzz::fail("a time limit left its range");
    for (auto& [level, reward] : t.rewards()) {
        if (level < 1 || reward.coins < 1 || reward.text.find(siren::LevelTables::kCoinsPlaceholder) == std::string::npos)
            siren::fuzz::fail("a reward row without coins or without a place for them was kept");
        if (reward.line(2 * reward.coins).find(std::to_string(2 * reward.coins)) == std::string::npos)
            siren::fuzz::fail("a reward line does not show the coins paid");
    }
    for (auto& [key, text] : t.objectives())
        if (key.first < 1 || key.first > 2 || key.second < 1 || text.empty())
            siren::fuzz::fail("an objective row out of its range was kept");

    for (int mode : {1, 2})
        for (int level : {-1, 0, 1, 4, 8, 9, 15, 16, 9999}) {
            const bool story = level >= 1 && level <= 8;
            const bool complete = t.timeLimit(level) && t.reward(level) && (!story || t.objective(mode, level));
            if (t.missingFor(mode, level).empty() != complete)
                siren::fuzz::fail("a level's playability disagrees with its rows");
        }
}
