#pragma once
// The engine's one JSON reader. Every JSON file the game reads goes through it, so every file gets
// the same checks and the same messages:
//   - parsing never throws and never recurses without bound: a syntax error, a number too large for
//     a double, bytes that are not UTF-8 or nesting deeper than kJsonMaxDepth are one error with the
//     byte, line and column;
//   - a key given twice in one object is an error (the first value would be silently lost);
//   - typed reads (bool, numbers in a range, 32-bit integers, texts) say what was expected and which
//     type was found, never the value itself; keys from the file are made printable for the log.
//
// Two ways in: parseJson plus the readX functions, for loaders that name places their own way (the
// scene loader's "object 'A/B': component 'Timer': field 'x'"); or JsonFile and JsonField, which name
// the file and the field ("settings.json: field 'audio.master': expected a number from 0 to 1,
// found a text") and collect every problem, for loaders that keep defaults for bad fields.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/JsonValue.h"

namespace siren {

// Deep enough for every file of ours (a scene nests an object's children two levels at a time).
inline constexpr int kJsonMaxDepth = 64;

struct JsonSyntaxError {
    std::size_t byte = 0;   // 0-based offset where reading stopped
    std::size_t line = 0;   // 1-based
    std::size_t column = 0; // 1-based
    std::string what;       // "unexpected end of input", "nested more than 64 levels deep", ...
    // "not valid JSON at byte 12 (line 1, column 13): unexpected end of input"
    std::string message() const;
};

// Parses a whole JSON text (leading and trailing white space allowed). False with `error` set.
bool parseJson(std::string_view text, JsonValue& out, JsonSyntaxError& error, int maxDepth = kJsonMaxDepth);

// ---- typed reads ----
// Each returns false with `why` set to "expected ..., found ..." naming the type found (or, for a
// number outside its range, the number as we format it).
bool readJsonBool(const JsonValue& v, bool& out, std::string& why);
bool readJsonNumber(const JsonValue& v, double lo, double hi, double& out, std::string& why);
// A number that fits a float (finite, at most FLT_MAX in size) within lo..hi.
bool readJsonFloat(const JsonValue& v, float lo, float hi, float& out, std::string& why);
bool readJsonFloat(const JsonValue& v, float& out, std::string& why);
// A whole number (written without a fraction) within lo..hi.
bool readJsonInt(const JsonValue& v, int64_t lo, int64_t hi, int64_t& out, std::string& why);
bool readJsonInt32(const JsonValue& v, int32_t& out, std::string& why);
bool readJsonText(const JsonValue& v, std::string& out, std::string& why, bool nonEmpty = false);

// A colour written "#rrggbb" or "#rrggbbaa" (either case); alpha is 1 when left out.
bool parseHexColor(std::string_view text, float (&rgba)[4]);

// How a number appears in a message: "0.5", "1e+06".
std::string jsonNumberText(double d);

// ---- files and fields ----
struct JsonProblem {
    std::string field; // "audio.master", "inventory[2].id"; empty: the file as a whole
    std::string what;
    // "field 'audio.master': expected ..." or, for the whole file, just `what`.
    std::string text() const;
};

class JsonField;

// One JSON file being read: its name for messages, its parsed value and the problems found so far.
class JsonFile {
public:
    explicit JsonFile(std::string name) : name_(std::move(name)) {}
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    // Parses `text`; false (with one problem) when it is not valid JSON.
    bool parse(std::string_view text, int maxDepth = kJsonMaxDepth);
    // Reads `file` through the asset reader and parses it; false with one problem when either fails.
    bool loadAsset(const std::filesystem::path& file, int maxDepth = kJsonMaxDepth);

    const std::string& name() const { return name_; }
    bool parsed() const { return parsed_; }
    // The top-level value (absent until parsed).
    JsonField root() const;

    void report(std::string field, std::string what) const { problems_.push_back({std::move(field), std::move(what)}); }
    const std::vector<JsonProblem>& problems() const { return problems_; }
    bool ok() const { return problems_.empty(); }
    // "NAME: field 'x': what" for one problem; the first one, or "" when there is none.
    std::string message(const JsonProblem& p) const;
    std::string firstError() const { return problems_.empty() ? std::string() : message(problems_.front()); }

private:
    std::string name_;
    JsonValue root_;
    bool parsed_ = false;
    mutable std::vector<JsonProblem> problems_;
};

// A place in a JsonFile: a value (or the absence of one) and its path for messages. Reads of an
// absent field give nothing and report nothing, so the caller's default stands; a present field of
// the wrong type or out of range gives nothing and reports one problem. required() reports an absent
// field as "missing".
class JsonField {
public:
    JsonField(const JsonFile& file, const JsonValue* value, std::string path)
        : file_(&file), value_(value), path_(std::move(path)) {}

    bool present() const { return value_ != nullptr; }
    const JsonValue& value() const { return *value_; }
    const JsonValue* get() const { return value_; }
    const std::string& path() const { return path_; }
    const JsonFile& file() const { return *file_; }

    // A member (absent when missing or when this is not an object) and an item of a list.
    JsonField operator[](std::string_view key) const;
    JsonField at(std::size_t index) const;
    // Items of a list or members of an object; 0 for anything else.
    std::size_t size() const;

    // Reports a problem with this field; the top-level value is called "(top level)".
    void problem(std::string what) const { file_->report(path_.empty() ? "(top level)" : path_, std::move(what)); }
    const JsonField& required() const;

    bool isObject() const { return value_ && value_->isObject(); }
    bool isArray() const { return value_ && value_->isArray(); }
    // True for an object (or list); false with a problem when present and something else.
    bool expectObject() const;
    bool expectArray() const;
    // A list of minItems..maxItems entries; false with a problem otherwise (absent: false, no problem).
    bool expectArray(std::size_t minItems, std::size_t maxItems, std::string_view ofWhat = "entries") const;

    std::optional<bool> boolean() const;
    std::optional<double> number(double lo = -std::numeric_limits<double>::max(),
                                 double hi = std::numeric_limits<double>::max()) const;
    std::optional<float> floating(float lo = -std::numeric_limits<float>::max(),
                                  float hi = std::numeric_limits<float>::max()) const;
    std::optional<int64_t> integer(int64_t lo, int64_t hi) const;
    std::optional<int32_t> int32() const;
    std::optional<std::string> text() const;
    std::optional<std::string> nonEmptyText() const;

    // f(key, field) for each member of an object; false (with a problem when present) otherwise.
    template <class F>
    bool forEachMember(F&& f) const {
        if (!expectObject()) return false;
        for (const JsonMember& m : value_->members()) f(m.key, JsonField(*file_, &m.value, memberPath(m.key)));
        return true;
    }
    // f(index, field) for each item of a list; false (with a problem when present) otherwise.
    template <class F>
    bool forEachItem(F&& f) const {
        if (!expectArray()) return false;
        for (std::size_t i = 0; i < value_->items().size(); ++i) f(i, at(i));
        return true;
    }

    std::string memberPath(std::string_view key) const;

private:
    const JsonFile* file_;
    const JsonValue* value_;
    std::string path_;
};

} // namespace siren
