#pragma once
// The levels' content that is data, from assets/config: each level's time limit
// (time-limits.json), its completion reward and the completion panel's line for it (rewards.json),
// and the objective of each level of each mode (objectives.json). Both modes share the limits and
// the rewards. Read once when the game starts. Each bad or missing row is one error naming the file
// and the row, and the row is left out; a level that then lacks what it needs is refused when it
// starts (GamePlayManager), never played without a limit.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace siren {

struct LevelReward {
    int32_t coins = 0;
    std::string text; // the completion panel's line, "{coins}" standing for the coins paid
    // The line for `paid` coins (a doubled reward shows its own amount on the level's line).
    std::string line(int32_t paid) const;
};

class LevelTables {
public:
    static constexpr const char* kTimeLimitsFile = "config/time-limits.json";
    static constexpr const char* kRewardsFile = "config/rewards.json";
    static constexpr const char* kObjectivesFile = "config/objectives.json";
    static constexpr const char* kCoinsPlaceholder = "{coins}";

    // The tables the game runs with: empty until loaded.
    static const LevelTables& current();
    // Reads the three files under `assetRoot` and makes them current. Every problem is logged as
    // an error; false when there was any.
    static bool loadCurrent(const std::filesystem::path& assetRoot);
    static void setCurrent(LevelTables tables);

    // Each reads one file's text as its table (the rows it had before are gone), appending one
    // message for each bad or missing row (or one for a file that cannot be used at all).
    void readTimeLimits(std::string_view text, std::vector<std::string>& problems);
    void readRewards(std::string_view text, std::vector<std::string>& problems);
    void readObjectives(std::string_view text, std::vector<std::string>& problems);

    std::optional<float> timeLimit(int32_t level) const;
    const LevelReward* reward(int32_t level) const;
    // Mode 1, or anything else as mode 2 (the mode-2 levels also serve other mode numbers).
    const std::string* objective(int32_t mode, int32_t level) const;

    // What keeps a level of a mode from being played, for the player and the log ("" when nothing
    // does): it needs a time limit and a reward, and a story level (1 to 8) its mode's objective.
    std::string missingFor(int32_t mode, int32_t level) const;

    const std::map<int32_t, float>& timeLimits() const { return timeLimits_; }
    const std::map<int32_t, LevelReward>& rewards() const { return rewards_; }
    const std::map<std::pair<int32_t, int32_t>, std::string>& objectives() const { return objectives_; }

private:
    std::map<int32_t, float> timeLimits_;
    std::map<int32_t, LevelReward> rewards_;
    std::map<std::pair<int32_t, int32_t>, std::string> objectives_; // (mode, level)
};

} // namespace siren
