/*
 * Loads the time limits, rewards and objectives of the levels from three JSON files and answers
 * lookups on them. The three readers share one generic routine, which takes a key reader and a
 * value reader and handles duplicates, bad rows and missing levels in one way. Problems are
 * collected as text rather than stopping the load, so the tables hold whatever read cleanly. One
 * shared instance serves the game and is replaced as a whole on each load; missingFor then tells
 * whether a level has enough data to be played.
 */
#include "game/gameplay/LevelTables.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"
#include "engine/data/JsonReader.h"
#include "game/gameplay/GamePlayManager.h"

namespace siren {

namespace {

constexpr int32_t kStoryLevels = GamePlayManager::kLastLevel;
constexpr int32_t kModes = 2;
// Far beyond any run, and small enough that a doubled reward and a limit in minutes stay exact.
constexpr int64_t kMaxLevel = 9999;
constexpr float kMaxLimitSeconds = 24 * 60 * 60;
constexpr int64_t kMaxCoins = 1000000;

// Created empty on first use, so lookups before any load find no rows instead of failing.
LevelTables& mutableCurrent() {
    static LevelTables tables;
    return tables;
}

std::string levelText(int32_t level) { return "level " + std::to_string(level); }

std::string modeLevelText(int32_t mode, int32_t level) {
    return "mode " + std::to_string(mode) + ", " + levelText(level);
}

// One table file: its rows are read one by one; a row with any problem is reported once (with its
// first problem) and left out, so one typo costs one row, not the file.
class TableFile {
public:
    TableFile(std::string_view text, const char* name, const char* listKey, std::vector<std::string>& problems)
        : file_(name), listKey_(listKey), problems_(problems) {
        // The checks stop at the first failure: the text must parse, the root must be an object
        // and the list must be present as an array. A file failing any of these adds one problem
        // and yields no rows.
        usable_ = file_.parse(text) && file_.root().expectObject() && file_.root()[listKey].required().expectArray();
        if (!usable_) problems_.push_back(file_.firstError());
    }
    bool usable() const { return usable_; }

    // read(row, label) -> std::optional<Row>: reads one row; `label` names what the row is for once
    // its key fields are read (" (level 3)"). keep(row, path, label) takes a row that read cleanly.
    template <class Read, class Keep>
    void forEachRow(std::initializer_list<const char*> fields, Read read, Keep keep) {
        if (!usable_) return;
        file_.root()[listKey_].forEachItem([&](std::size_t, const JsonField& row) {
            // The problem count before the row tells whether this row added any. A row is kept
            // only if the count is unchanged, even when read returned a value, so an unknown field
            // alone is enough to drop it.
            const std::size_t before = file_.problems().size();
            std::string label;
            if (row.expectObject()) {
                checkFieldNames(row, fields);
                auto value = read(row, label);
                if (file_.problems().size() == before && value) keep(std::move(*value), row.path(), label);
            }
            // Shows only the row's first problem, at index `before`. A duplicate refused inside
            // keep goes straight to the outer list, not to the file's own, so it is not reported a
            // second time here.
            if (file_.problems().size() > before) rowProblem(row, label, file_.problems()[before]);
        });
    }

    // A row that read cleanly but cannot be kept (a level given twice).
    void refuse(const std::string& rowName, const std::string& why) { report(rowName + ": " + why); }
    void missing(const std::string& what) { report("no row for " + what); }

private:
    // A misspelt name, such as "secs" in a time limit row, becomes a problem on that member and so
    // costs the row. The message lists the accepted names.
    void checkFieldNames(const JsonField& row, std::initializer_list<const char*> fields) {
        std::string known;
        for (const char* f : fields) known += (known.empty() ? "" : ", ") + std::string(f);
        row.forEachMember([&](const std::string& key, const JsonField& f) {
            if (std::none_of(fields.begin(), fields.end(), [&](const char* n) { return key == n; }))
                f.problem("unknown field (known: " + known + ")");
        });
    }
    void rowProblem(const JsonField& row, const std::string& label, const JsonProblem& p) {
        // "timeLimits[3] (level 4): field 'seconds': expected ...": the row, then what is wrong in it.
        const std::string& rowPath = row.path();
        std::string detail = p.what;
        // Strips the row's path and the separator after it: with the row path "timeLimits[3]", 13
        // characters long, the name starts at offset 14 and leaves "seconds". A problem on the row
        // itself has no such tail and keeps its plain text.
        if (p.field.size() > rowPath.size() + 1 && p.field.compare(0, rowPath.size(), rowPath) == 0)
            detail = "field '" + p.field.substr(rowPath.size() + 1) + "': " + p.what;
        report(rowPath + label + ": " + detail + "; the row is left out");
    }
    void report(const std::string& what) { problems_.push_back(printableForLog(file_.name() + ": " + what, 1000)); }

    JsonFile file_;
    const char* listKey_;
    std::vector<std::string>& problems_;
    bool usable_ = false;
};

using LevelKey = int32_t;
using ModeLevelKey = std::pair<int32_t, int32_t>;

std::string keyText(LevelKey level) { return levelText(level); }
std::string keyText(const ModeLevelKey& k) { return modeLevelText(k.first, k.second); }

// Reads one table file into `table`: readKey(row) gives the row's key (its level, or its mode and
// level), readValue(row) the rest. The first row for a key wins and a later one is an error; each
// key in `required` without a row is one error. A row written for a key, read cleanly or not,
// counts as there: a bad row is reported once, not again as a missing one.
template <class Key, class Value, class ReadKey, class ReadValue>
void readTable(std::string_view text, const char* name, const char* listKey, std::initializer_list<const char*> fields,
               const std::vector<Key>& required, std::map<Key, Value>& table, std::vector<std::string>& problems,
               ReadKey readKey, ReadValue readValue) {
    // Cleared first, so an unusable file leaves an empty table rather than earlier rows.
    table.clear();
    TableFile file(text, name, listKey, problems);
    std::map<Key, std::string> firstRow; // where each key was given
    std::set<Key> seen;
    file.forEachRow(
        fields,
        [&](const JsonField& row, std::string& label) -> std::optional<std::pair<Key, Value>> {
            std::optional<Key> key = readKey(row);
            if (key) {
                // Set before the value is read, so a problem in the value can still name the
                // level. Marking the key as seen here is what keeps a bad row from also being
                // reported as missing.
                label = " (" + keyText(*key) + ")";
                seen.insert(*key);
            }
            // Read even when the key failed; the row is dropped afterwards if either is absent.
            std::optional<Value> value = readValue(row);
            if (!key || !value) return std::nullopt;
            return std::make_pair(*key, std::move(*value));
        },
        [&](std::pair<Key, Value> r, const std::string& path, const std::string& label) {
            // emplace leaves an existing entry alone, so at->second is the path of the first clean
            // row. Rows that failed never get here: if the first row for level 3 is bad and a
            // second one is clean, the second is kept.
            auto [at, fresh] = firstRow.emplace(r.first, path);
            if (!fresh)
                file.refuse(path + label, keyText(r.first) + " has a row already (" + at->second + "); this one is left out");
            else
                table[r.first] = std::move(r.second);
        });
    // An unusable file has already reported its one problem; going on would add a missing row for
    // each required key.
    if (!file.usable()) return;
    for (const Key& key : required)
        if (!seen.count(key)) file.missing(keyText(key));
}

// The upper bound keeps the narrowing to int32_t exact. Levels past the last story level are
// accepted here, though no table requires them.
std::optional<LevelKey> readLevelKey(const JsonField& row) {
    auto level = row["level"].required().integer(1, kMaxLevel);
    return level ? std::optional<LevelKey>(int32_t(*level)) : std::nullopt;
}

std::vector<LevelKey> storyLevels() {
    std::vector<LevelKey> levels;
    for (int32_t level = 1; level <= kStoryLevels; ++level) levels.push_back(level);
    return levels;
}

// On failure the text must not be parsed: the callers skip that table, which stays empty, and go
// on to the next file.
bool readAssetText(const std::filesystem::path& assetRoot, const char* name, std::string& text,
                   std::vector<std::string>& problems) {
    std::string error;
    if (readAssetFile(assetRoot / name, text, error)) return true;
    problems.push_back(printableForLog(error, 1000)); // it names the file
    return false;
}

} // namespace

// Replaces each placeholder with the amount. With X as the placeholder, "Won X, yes X!" and 50
// paid give "Won 50, yes 50!". The search resumes behind the placeholder in the source text, so
// inserted digits are never scanned; the last append adds the tail, or the whole text if there was
// no placeholder.
std::string LevelReward::line(int32_t paid) const {
    std::string out;
    const std::string_view placeholder = LevelTables::kCoinsPlaceholder;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size())
        out.append(text, from, at - from).append(std::to_string(paid));
    return out.append(text, from, std::string::npos);
}

const LevelTables& LevelTables::current() { return mutableCurrent(); }

// Replaces all three tables at once, so pointers got earlier from reward or objective must not be
// used after this call.
void LevelTables::setCurrent(LevelTables tables) { mutableCurrent() = std::move(tables); }

// Builds a fresh set and installs it even when there were problems, so good rows stay usable while
// the false result reports that something was wrong. Nothing from the previous set carries over.
bool LevelTables::loadCurrent(const std::filesystem::path& assetRoot) {
    LevelTables tables;
    std::vector<std::string> problems;
    std::string text;
    if (readAssetText(assetRoot, kTimeLimitsFile, text, problems)) tables.readTimeLimits(text, problems);
    if (readAssetText(assetRoot, kRewardsFile, text, problems)) tables.readRewards(text, problems);
    if (readAssetText(assetRoot, kObjectivesFile, text, problems)) tables.readObjectives(text, problems);
    for (const std::string& p : problems) Log::error(p);
    setCurrent(std::move(tables));
    return problems.empty();
}

// Limits run from 1 second to 86400, a full day; a value outside that range costs the row.
void LevelTables::readTimeLimits(std::string_view text, std::vector<std::string>& problems) {
    readTable(text, kTimeLimitsFile, "timeLimits", {"level", "seconds"}, storyLevels(), timeLimits_, problems,
              readLevelKey, [](const JsonField& row) { return row["seconds"].required().floating(1.0f, kMaxLimitSeconds); });
}

void LevelTables::readRewards(std::string_view text, std::vector<std::string>& problems) {
    readTable(text, kRewardsFile, "rewards", {"level", "coins", "text"}, storyLevels(), rewards_, problems, readLevelKey,
              [](const JsonField& row) -> std::optional<LevelReward> {
                  auto coins = row["coins"].required().integer(1, kMaxCoins);
                  const JsonField textField = row["text"];
                  auto line = textField.required().nonEmptyText();
                  // The value is still returned after this problem, but the recorded problem makes
                  // forEachRow drop the row, so a stored reward line has a place for the coins.
                  if (line && line->find(kCoinsPlaceholder) == std::string::npos)
                      textField.problem(std::string("expected a text with ") + kCoinsPlaceholder + " where the coins go");
                  if (!coins || !line) return std::nullopt;
                  return LevelReward{int32_t(*coins), *line};
              });
}

void LevelTables::readObjectives(std::string_view text, std::vector<std::string>& problems) {
    std::vector<ModeLevelKey> required;
    // Requires a row for each pair of mode and story level: 2 modes by 8 levels make 16 keys.
    for (int32_t mode = 1; mode <= kModes; ++mode)
        for (LevelKey level : storyLevels()) required.push_back({mode, level});
    readTable(
        text, kObjectivesFile, "objectives", {"mode", "level", "text"}, required, objectives_, problems,
        [](const JsonField& row) -> std::optional<ModeLevelKey> {
            auto mode = row["mode"].required().integer(1, kModes);
            auto level = row["level"].required().integer(1, kMaxLevel);
            if (!mode || !level) return std::nullopt;
            return ModeLevelKey{int32_t(*mode), int32_t(*level)};
        },
        [](const JsonField& row) { return row["text"].required().nonEmptyText(); });
}

std::optional<float> LevelTables::timeLimit(int32_t level) const {
    auto it = timeLimits_.find(level);
    return it == timeLimits_.end() ? std::nullopt : std::optional<float>(it->second);
}

// The pointer leads into the table itself and is null when the level has no row, so callers read
// it at once rather than store it.
const LevelReward* LevelTables::reward(int32_t level) const {
    auto it = rewards_.find(level);
    return it == rewards_.end() ? nullptr : &it->second;
}

const std::string* LevelTables::objective(int32_t mode, int32_t level) const {
    // Folds the mode the way level setup does: 1 stays 1 and any other number, 0 or 7 alike, looks
    // up mode 2.
    auto it = objectives_.find({mode == 1 ? 1 : 2, level});
    return it == objectives_.end() ? nullptr : &it->second;
}

// Names only the first gap, in the order time limit, reward, objective; an empty result means the
// level can be played. Time limit and reward do not depend on the mode. An objective is demanded
// only for levels 1 to 8, so level 12 with a limit and a reward passes without one.
std::string LevelTables::missingFor(int32_t mode, int32_t level) const {
    if (!timeLimit(level)) return "it has no time limit in " + std::string(kTimeLimitsFile);
    if (!reward(level)) return "it has no reward in " + std::string(kRewardsFile);
    if (level >= 1 && level <= kStoryLevels && !objective(mode, level))
        return "it has no objective in " + std::string(kObjectivesFile);
    return "";
}

} // namespace siren
