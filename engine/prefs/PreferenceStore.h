#pragma once
// Persistent 32-bit integers and texts by key. Values live in memory; save() writes them to one
// JSON file in the data folder:
//
//   {"version": 1, "ints": {"currency": 250, ...}, "strings": {"savedTime": "...", ...}}
//
// A key holds either an int or a text, never both. Texts are written as UTF-8; bytes that are not
// valid UTF-8 are written as U+FFFD.
//
// Files next to prefs.json:
//   prefs.json.tmp              the next version while it is being written (ignored by load)
//   prefs.json.bak              the previous good version; always complete
//   prefs.json.broken-<time>    a file that could not be understood, set aside; never overwritten or removed
//
// A prefs.json that cannot be opened at all (no permission) is not a broken file: it is left where
// it is, the game plays on with the previous copy (or defaults) in memory, and each save tries it
// again and writes only once it can be read.
//
// save() never replaces prefs.json in place: the new version is written to .tmp, flushed to disk and
// renamed over it, so a crash at any moment leaves either the old or the new version. load() and
// save() never throw; problems are reported on the log, once.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace siren {

class PreferenceStore {
public:
    explicit PreferenceStore(std::filesystem::path file);

    // Replaces the values in memory with the file's. A missing file is a first start: empty store.
    // A file that cannot be understood is set aside and the previous good copy is used, else
    // defaults; one that cannot be opened is kept and the previous copy or defaults used.
    void load();

    int32_t getInt(std::string_view key, int32_t def = 0) const;                // a text key reads as def
    std::string getString(std::string_view key, std::string_view def = "") const; // an int key reads as def
    void setInt(std::string_view key, int32_t v);
    void setString(std::string_view key, std::string_view v);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes every value; true when the new file is on disk. On failure the old file stays as it
    // was, dirty() is unchanged and one error line is logged; the same failure
    // is not logged again until a save succeeds.
    bool save();

    // Values differ from those in the file: changed since the last load() or successful save(), or
    // restored by load() from the previous copy.
    bool dirty() const { return dirty_; }
    const std::filesystem::path& path() const { return file_; }

    using Value = std::variant<int32_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    // Every value in memory, by key (a replay records them with the run).
    const Values& values() const { return values_; }

private:
    // What we know of the file at path(): a good copy of ours may become the backup; anything
    // else must never be copied over the backup. An unreadable one (no permission) is never
    // replaced either: saves wait until it can be read.
    enum class MainFile { Unknown, Good, Absent, Broken, Unreadable };

    // Sets aside a file at path() that is not a good copy of ours; false when it cannot be moved.
    bool prepareMainForSave();
    // Logs once per kind of failure until a save succeeds.
    void reportSaveFailure(const std::string& kind, const std::string& detail, bool oldKept);

    std::filesystem::path file_;
    Values values_;
    bool dirty_ = false;
    MainFile main_ = MainFile::Unknown;
    std::string lastFailure_; // kind of the last logged save failure; empty after a success
};

} // namespace siren
