/*
 * Keeps the key-value map in memory and moves it to and from disk as one JSON document. Loading
 * tries the main file, then the .bak copy, and starts empty when neither can be used; main_
 * records what was found at the path. Saving goes by main_ to decide whether the present file
 * becomes the backup, must be moved away first or blocks the save. It then writes .tmp, refreshes
 * .bak and renames .tmp into place, in that order. Setters touch only memory and dirty_.
 */
#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/data/FileRead.h"
#include "engine/data/JsonReader.h"
#include "engine/prefs/PrefsFile.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace siren {
namespace {

using ReadResult = FileReadResult;

constexpr std::size_t kMaxFileBytes = 10u * 1024u * 1024u;
// save() writes this number and parsePrefs() accepts no other, so raising it makes load() refuse
// and set aside the files already on disk. The refusal message spells out the 1 separately.
constexpr int kFormatVersion = 1;

// Appends to the file name, where operator/ would add a folder level: prefs.json becomes
// prefs.json.bak. The result stays in the same folder, which the renames in save() depend on.
std::filesystem::path withSuffix(const std::filesystem::path& p, const char* suffix) {
    auto r = p;
    r += suffix;
    return r;
}

// Keys and texts from a bad file go into log lines: keep them on one line and short.
std::string printable(std::string_view s, std::size_t max = 80) { return printableForLog(s, max); }

// Fills `out` from the file's text; on failure `why` completes "<file> ...".
using Values = PreferenceStore::Values;

// Checks the document from the outside in and stops at the first fault. A missing "ints" or
// "strings" is accepted, so {"version": 1} alone gives an empty store, while one bad entry refuses
// the whole file.
bool parsePrefs(const std::string& text, Values& out, std::string& why) {
    if (text.empty()) {
        why = "is empty";
        return false;
    }
    JsonValue doc;
    JsonSyntaxError syntax;
    if (!parseJson(text, doc, syntax)) {
        why = "is " + syntax.message();
        return false;
    }
    if (!doc.isObject()) {
        why = std::string("holds ") + jsonTypeName(doc) + ", not an object, at the top level";
        return false;
    }
    const JsonValue* version = doc.find("version");
    if (!version) {
        why = "has no \"version\" field";
        return false;
    }
    if (!version->isInteger() || version->asInteger() != kFormatVersion) {
        why = std::string("has a \"version\" that is ") +
              (version->isInteger() ? std::to_string(version->asInteger()) : jsonTypeName(*version)) +
              "; this build reads version 1";
        return false;
    }
    // Entries collect here and reach `out` only after the last check. load() passes the same map
    // for the main file and then the backup, so a half-read main file must leave nothing behind.
    Values values;
    if (const JsonValue* ints = doc.find("ints")) {
        if (!ints->isObject()) {
            why = std::string("has \"ints\" as ") + jsonTypeName(*ints) + ", not an object";
            return false;
        }
        for (const JsonMember& m : ints->members()) {
            int32_t v = 0;
            std::string wrong;
            if (!readJsonInt32(m.value, v, wrong)) {
                why = "has \"ints\".\"" + printable(m.key) + "\": " + wrong;
                return false;
            }
            values.emplace(m.key, v);
        }
    }
    if (const JsonValue* strings = doc.find("strings")) {
        if (!strings->isObject()) {
            why = std::string("has \"strings\" as ") + jsonTypeName(*strings) + ", not an object";
            return false;
        }
        for (const JsonMember& m : strings->members()) {
            if (!m.value.isString()) {
                why = "has \"strings\".\"" + printable(m.key) + "\": expected a text, found " + jsonTypeName(m.value);
                return false;
            }
            // emplace() inserts nothing when the key is taken. The ints are already in the map by
            // now, so a key used in both groups is caught here.
            if (!values.emplace(m.key, m.value.asString()).second) {
                why = "has the key \"" + printable(m.key) + "\" in both \"ints\" and \"strings\"";
                return false;
            }
        }
    }
    out = std::move(values);
    return true;
}

// One file's fate on load: read and parsed, missing, or unreadable with the reason.
struct Attempt {
    ReadResult::Status status;
    std::string why;
};

// A file that reads well but does not parse is turned into Refused, with the parser's reason in
// the same error field, so callers can decide by status alone.
Attempt tryRead(const std::filesystem::path& file, Values& out) {
    ReadResult r = readRegularFile(file, kMaxFileBytes);
    if (r.status == ReadResult::Status::Ok && !parsePrefs(r.text, out, r.error)) r.status = ReadResult::Status::Refused;
    return {r.status, r.error};
}

// "set it aside as X" or why that failed.
std::string setAsideNote(const std::filesystem::path& file, bool& moved) {
    std::string err;
    if (auto target = prefsfile::setAside(file, err)) {
        moved = true;
        return "set it aside as " + target->string();
    }
    moved = false;
    return "it " + err + " and will not be overwritten";
}

} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

void PreferenceStore::load() {
    const auto backup = withSuffix(file_, ".bak");
    Values loaded;
    Attempt mainTry = tryRead(file_, loaded);
    if (mainTry.status == ReadResult::Status::Ok) {
        values_ = std::move(loaded);
        main_ = MainFile::Good;
        dirty_ = false;
        return;
    }

    std::string line = "Preferences: ";
    if (mainTry.status == ReadResult::Status::Missing) {
        main_ = MainFile::Absent;
        line += file_.string() + " is missing";
    } else if (mainTry.status == ReadResult::Status::Unreadable) {
        // Not a corrupt file: it may hold the player's progress behind a permission we lack for
        // now. Keep it, play on, and try it again on every save.
        main_ = MainFile::Unreadable;
        line += file_.string() + " " + mainTry.why + "; it is kept as it is and saving waits until it can be read";
    } else {
        bool moved = false;
        line += file_.string() + " " + mainTry.why + "; " + setAsideNote(file_, moved);
        // Once moved, the path is free and the next save has nothing to back up. If the move
        // failed, Broken makes prepareMainForSave() try it again before anything is written.
        main_ = moved ? MainFile::Absent : MainFile::Broken;
    }

    // Tried for a missing main file as well as a bad one. With main_ Absent or Broken the next
    // save does not touch the .bak, so the good copy survives until the new file is in place.
    Attempt backupTry = tryRead(backup, loaded);
    if (backupTry.status == ReadResult::Status::Ok) {
        values_ = std::move(loaded);
        // The values are not in prefs.json: the next save should write them.
        dirty_ = true;
        Log::warning(line + "; restored the previous copy " + backup.string());
        return;
    }
    // A second load() must not keep values from the first. Defaults are not stored, so the empty
    // map gives the next save nothing new to write.
    values_.clear();
    dirty_ = false;
    if (backupTry.status == ReadResult::Status::Missing) {
        if (mainTry.status == ReadResult::Status::Missing) return; // first start
        line += "; there is no previous copy " + backup.string();
    } else if (backupTry.status == ReadResult::Status::Unreadable) {
        line += "; the previous copy " + backup.string() + " " + backupTry.why;
    } else {
        // A bad backup is set aside too, so that it is never mistaken for a good one.
        bool moved = false;
        line += "; the previous copy " + backup.string() + " " + backupTry.why + "; " + setAsideNote(backup, moved);
    }
    Log::error(line + "; starting with default values");
}

int32_t PreferenceStore::getInt(std::string_view key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

// Marks the store dirty only for a real change. Replacing the text "5" with the int 5 counts as
// one: get_if finds no int there, so the variant switches type and the key still holds a single
// value.
void PreferenceStore::setInt(std::string_view key, int32_t v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), v);
    } else if (const int32_t* old = std::get_if<int32_t>(&it->second); old && *old == v) {
        return;
    } else {
        it->second = v;
    }
    dirty_ = true;
}

void PreferenceStore::setString(std::string_view key, std::string_view v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(v));
    } else if (const std::string* old = std::get_if<std::string>(&it->second); old && *old == v) {
        return;
    } else {
        it->second = std::string(v);
    }
    dirty_ = true;
}

bool PreferenceStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

void PreferenceStore::reportSaveFailure(const std::string& kind, const std::string& detail, bool oldKept) {
    // Only the last kind is compared. Callers put the errno in the kind, so "write 28" repeated on
    // each save is logged once, while a change to "write 5" gets its own line.
    if (kind == lastFailure_) return;
    lastFailure_ = kind;
    Log::error("Preferences: could not save " + file_.string() + ": " + detail +
               (oldKept ? "; the previous file is kept" : "") + "; the game goes on with the values in memory");
}

// Brings main_ to Good or Absent, the two states in which save() may go on, or reports why it
// cannot and returns false.
bool PreferenceStore::prepareMainForSave() {
    if (main_ == MainFile::Unknown || main_ == MainFile::Unreadable) {
        // Never read (load() was not called) or unreadable when last tried: find out whether the
        // file there is ours before it is replaced.
        Values ignored;
        // The values read are dropped, since those in memory are the ones to be saved. A file
        // found good here becomes the backup before it is replaced.
        Attempt a = tryRead(file_, ignored);
        if (a.status == ReadResult::Status::Ok) main_ = MainFile::Good;
        else if (a.status == ReadResult::Status::Missing) main_ = MainFile::Absent;
        else if (a.status == ReadResult::Status::Unreadable) {
            main_ = MainFile::Unreadable;
            reportSaveFailure("unreadable", "the file there " + a.why + "; it is not replaced, and the save is tried again later",
                              true);
            return false;
        } else {
            bool moved = false;
            std::string note = setAsideNote(file_, moved);
            Log::warning("Preferences: " + file_.string() + " " + a.why + "; " + note);
            main_ = moved ? MainFile::Absent : MainFile::Broken;
        }
    }
    // Also reached right after the block above when its move failed, which gives that move a
    // second try within the same save.
    if (main_ == MainFile::Broken) {
        std::string err;
        if (auto target = prefsfile::setAside(file_, err)) {
            Log::warning("Preferences: set the unreadable " + file_.string() + " aside as " + target->string());
            main_ = MainFile::Absent;
        } else {
            reportSaveFailure("set aside", "the unreadable file there " + err, false);
            return false;
        }
    }
    return true;
}

bool PreferenceStore::save() {
    const auto folder = prefsfile::folderOf(file_);
    const auto tmp = withSuffix(file_, ".tmp");
    const auto backup = withSuffix(file_, ".bak");

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        reportSaveFailure("folder " + std::to_string(ec.value()),
                          "the folder " + folder.string() + " could not be created: " + prefsfile::errnoText(ec.value()),
                          true);
        return false;
    }
    if (!prepareMainForSave()) return false;

    JsonValue ints = JsonValue::object(), strings = JsonValue::object();
    // Splits the one map into two groups by type. A key has one value and so lands in one group,
    // which parsePrefs() insists on when the file is read back.
    for (const auto& [key, value] : values_) {
        // values_ is a map: each key once, so members are appended without a search.
        if (const int32_t* i = std::get_if<int32_t>(&value)) ints.members().push_back({key, JsonValue::integer(*i)});
        else strings.members().push_back({key, JsonValue::text(std::get<std::string>(value))});
    }
    JsonValue doc = JsonValue::object();
    doc.members().push_back({"version", JsonValue::integer(kFormatVersion)});
    doc.members().push_back({"ints", std::move(ints)});
    doc.members().push_back({"strings", std::move(strings)});
    std::string text = writeJson(doc, 1, '\t'); // texts that are not UTF-8 are written as U+FFFD
    text += '\n';

    // The full text is flushed under the temporary name before any rename; otherwise a crash could
    // leave prefs.json naming data that never reached the disk.
    if (int err = prefsfile::writeDurably(tmp, text); err != 0) {
        reportSaveFailure("write " + std::to_string(err),
                          "writing " + tmp.string() + " failed: " + prefsfile::errnoText(err), true);
        return false;
    }
    // Has to come before the final rename, which takes the name away from the old version. With
    // main_ Absent there is nothing to keep, and an existing .bak stays as it is.
    if (main_ == MainFile::Good) {
        int err = prefsfile::replaceBackup(file_, backup);
        // Removed behind our back since we last saw it: nothing to keep, carry on.
        if (err == ENOENT) err = 0;
        if (err != 0) {
            ::unlink(tmp.c_str());
            reportSaveFailure("backup " + std::to_string(err),
                              "keeping the previous copy as " + backup.string() + " failed: " + prefsfile::errnoText(err),
                              true);
            return false;
        }
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        // Copied at once, because unlink() may overwrite errno.
        int err = errno;
        ::unlink(tmp.c_str());
        reportSaveFailure("rename " + std::to_string(err),
                          "renaming " + tmp.string() + " over it failed: " + prefsfile::errnoText(err), true);
        return false;
    }
    // Set before the folder flush because the path already holds the new version even if that
    // flush fails; the next save can then back it up.
    main_ = MainFile::Good;
    if (int err = prefsfile::fsyncFolder(folder); err != 0) {
        // The new file is in place but the folder entry may not have reached the disk yet.
        reportSaveFailure("sync " + std::to_string(err),
                          "flushing the folder " + folder.string() + " failed: " + prefsfile::errnoText(err), false);
        return false;
    }
    // The only place where a save clears dirty_; each earlier return leaves it alone, so unsaved
    // changes are still known.
    dirty_ = false;
    lastFailure_.clear();
    return true;
}

} // namespace siren
