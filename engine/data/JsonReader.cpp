// The JSON reader, in four sections:
//   parsing      nlohmann's event parser building a JsonValue, with our depth and key checks
//   typed reads  readJsonBool, readJsonNumber, ... and the hex colours
//   JsonFile     a file's name, parsed value and problems
//   JsonField    a place in a file and its checked reads
#include "engine/data/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"

namespace siren {

// ==== parsing ====

namespace {

// Builds our JsonValue from nlohmann's event parser, which reads without recursion; we refuse
// nesting past the limit as soon as it opens, so nothing downstream recurses without bound either.
class DomBuilder {
public:
    using number_integer_t = int64_t;
    using number_unsigned_t = uint64_t;
    using number_float_t = double;
    using string_t = std::string;
    using binary_t = std::vector<std::uint8_t>;

    // The builder writes straight into `root` and keeps pointers into it, so `root` must outlive
    // the builder and stay where it is during the parse.
    DomBuilder(JsonValue& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return add(JsonValue()); }
    bool boolean(bool b) { return add(JsonValue::boolean(b)); }
    bool number_integer(int64_t i) { return add(JsonValue::integer(i)); }
    // The parser sends whole numbers without a minus sign here and negative ones to
    // number_integer. 9223372036854775807 is still stored as an integer; 9223372036854775808 goes
    // in as a double.
    bool number_unsigned(uint64_t u) {
        if (u <= uint64_t(std::numeric_limits<int64_t>::max())) return add(JsonValue::integer(int64_t(u)));
        return add(JsonValue::number(double(u))); // past 64 bits: no longer an exact integer
    }
    bool number_float(double d, const std::string&) { return add(JsonValue::number(d)); }
    bool string(std::string& s) { return add(JsonValue::text(std::move(s))); }
    bool binary(binary_t&) { return fail("binary data"); }

    bool start_object(std::size_t) { return open(JsonValue::object()); }
    // One pending key is enough: the value's event comes next, and add() or open() moves the key
    // into the new member before a nested object can bring its own.
    bool key(std::string& k) {
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() {
        // Keys are compared only when the object closes, so the reported place of a repeated key
        // is the closing brace: byte 12 for {"a":1,"a":2}.
        if (!uniqueKeys(stack_.back()->members())) return false;
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(JsonValue::array()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        if (what_.empty()) {
            what_ = explain(e);
            // The library's position counts the characters read, so the offending one is at
            // position - 1 as a 0-based offset; 0 stays 0 rather than wrapping round.
            errorAt_ = position == 0 ? 0 : position - 1;
        }
        return false;
    }

    const std::string& what() const { return what_; }
    // Where the library itself stopped; our own refusals leave it empty.
    const std::optional<std::size_t>& errorAt() const { return errorAt_; }

private:
    // Puts a finished value where it belongs: as the root when no container is open, else at the
    // end of the innermost open list, or in the innermost open object under the pending key.
    bool add(JsonValue v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        JsonValue& top = *stack_.back();
        if (top.isArray()) top.items().push_back(std::move(v));
        else top.members().push_back(JsonMember{std::move(pendingKey_), std::move(v)});
        return true;
    }
    bool open(JsonValue v) {
        // Only open containers count towards the depth, not plain values. With a limit of 2, [[1]]
        // passes, and [[[1]]] is refused at its third bracket, when the stack already holds 2.
        if (int(stack_.size()) >= maxDepth_)
            return fail("nested more than " + std::to_string(maxDepth_) + " levels deep");
        JsonValue* placed;
        if (stack_.empty()) {
            root_ = std::move(v);
            placed = &root_;
        } else if (JsonValue& top = *stack_.back(); top.isArray()) {
            placed = &top.items().emplace_back(std::move(v));
        } else {
            top.members().push_back(JsonMember{std::move(pendingKey_), std::move(v)});
            placed = &top.members().back().value;
        }
        // `placed` is the value's address inside its parent, not that of `v`. It stays valid
        // because the parent gets no further element until this container is closed and popped;
        // adding to a parent while a child is open would leave the stack with dangling pointers.
        stack_.push_back(placed);
        return true;
    }
    bool uniqueKeys(const JsonValue::Object& members) {
        if (members.size() < 2) return true;
        std::vector<const std::string*> keys;
        keys.reserve(members.size());
        for (const JsonMember& m : members) keys.push_back(&m.key);
        // Sorting pointers brings equal keys together without copying texts or changing the order
        // of the members: b, a, b becomes a, b, b, and the last two match.
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (*keys[i] == *keys[i - 1]) return fail("the key \"" + printableForLog(*keys[i], 60) + "\" appears twice in one object");
        return true;
    }
    // Keeps the first reason and returns false, which makes the parser stop at this event. A
    // handler that refuses something must return this result.
    bool fail(std::string what) {
        if (what_.empty()) what_ = std::move(what);
        return false;
    }

    // The library's explanation without its prefix and without the bytes it last read (which come
    // from the file and may be anything).
    static std::string explain(const nlohmann::detail::exception& e) {
        // 406 is the library's id for a number that overflows a double, such as 1e999.
        if (e.id == 406) return "a number is too large";
        std::string msg = e.what();
        if (auto p = msg.find("]: "); p != std::string::npos) msg.erase(0, p + 3);
        else if (auto q = msg.find("] "); q != std::string::npos) msg.erase(0, q + 2);
        if (msg.rfind("parse error", 0) == 0)
            if (auto c = msg.find(": "); c != std::string::npos) msg.erase(0, c + 2);
        if (auto p = msg.find("; last read"); p != std::string::npos) msg.erase(p);
        return printableForLog(msg, 160);
    }

    JsonValue& root_;
    int maxDepth_;
    std::vector<JsonValue*> stack_;
    std::string pendingKey_;
    std::string what_;
    std::optional<std::size_t> errorAt_;
};

// Walks the text for the parser and counts what it has taken, which tells where our own refusals
// (depth, a repeated key) stopped it.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The counter lives outside the iterator because the parser works on copies, which must all
    // add to the same count. The end iterator is never advanced and passes null.
    CountingIterator(const char* p, std::size_t* taken) : p_(p), taken_(taken) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        ++p_;
        if (taken_) ++*taken_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    // Only the position is compared, so the counting iterator can meet the end iterator, which has
    // no counter.
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
    bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

private:
    const char* p_;
    std::size_t* taken_;
};

// Line and column (1-based) of a byte offset.
void locate(std::string_view text, std::size_t byte, std::size_t& line, std::size_t& column) {
    byte = std::min(byte, text.size());
    // In "ab\ncd", byte 4 is 'd': one line break lies before it, so the line is 2; that break is
    // at 2, the line starts at 3 and the column is 2. A line break itself belongs to the line it
    // ends. Columns count bytes, not characters.
    line = 1 + std::size_t(std::count(text.begin(), text.begin() + long(byte), '\n'));
    // The search starts before `byte`, so that a line break at `byte` is not taken for the start
    // of its line. Byte 0 needs its own case because 0 - 1 would wrap.
    std::size_t lineStart = text.rfind('\n', byte == 0 ? 0 : byte - 1);
    lineStart = (lineStart == std::string_view::npos || byte == 0) ? 0 : lineStart + 1;
    column = byte - lineStart + 1;
}

} // namespace

std::string JsonSyntaxError::message() const {
    return "not valid JSON at byte " + std::to_string(byte) + " (line " + std::to_string(line) + ", column " +
           std::to_string(column) + "): " + what;
}

bool parseJson(std::string_view text, JsonValue& out, JsonSyntaxError& error, int maxDepth) {
    // The value is built aside and moved out only on success, so a failed parse leaves `out` as it
    // was.
    JsonValue root;
    DomBuilder builder(root, maxDepth);
    std::size_t consumed = 0;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(CountingIterator(text.data(), &consumed),
                                       CountingIterator(text.data() + text.size(), nullptr), &builder);
    } catch (const std::exception& e) {
        // Only running out of memory should get here: the parser reports everything else to the builder.
        error.what = printableForLog(e.what(), 160);
    }
    if (ok) {
        out = std::move(root);
        return true;
    }
    if (error.what.empty()) error.what = builder.what().empty() ? "unreadable" : builder.what();
    // Without a position from the library, the last byte taken is the place: [[[1]]] refused at
    // its third bracket has 3 bytes taken, which gives byte 2, column 3.
    error.byte = builder.errorAt() ? *builder.errorAt() : (consumed == 0 ? 0 : consumed - 1);
    locate(text, error.byte, error.line, error.column);
    return false;
}

// ==== typed reads ====

bool parseHexColor(std::string_view s, float (&rgba)[4]) {
    // The length is tested first, so s[0] is read only when there is a character.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    float out[4] = {1, 1, 1, 1};
    // Seven characters give k = 0 to 2 and nine give 0 to 3, so without alpha digits out[3] keeps
    // its 1. In "#ff8000" the pairs are 255, 128 and 0, giving 1, about 0.502 and 0.
    for (std::size_t k = 0; 2 * k + 1 < s.size(); ++k) {
        const int hi = digit(s[1 + 2 * k]), lo = digit(s[2 + 2 * k]);
        if (hi < 0 || lo < 0) return false;
        out[k] = float(hi * 16 + lo) / 255.0f;
    }
    // Copied only after every digit has passed, so a bad colour leaves the caller's one unchanged.
    std::copy(out, out + 4, rgba);
    return true;
}

std::string jsonNumberText(double d) {
    char buf[32];
    // %g keeps six significant digits, so the text always fits the buffer but large whole numbers
    // are rounded: 2147483648 becomes 2.14748e+09.
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

namespace {

std::string expectedFound(const std::string& expected, const JsonValue& v) {
    return "expected " + expected + ", found " + jsonTypeName(v);
}

std::string rangeText(double lo, double hi) {
    // The largest double on either side stands for "no bound", matching the defaults of
    // JsonField::number, so such a bound is left out of the message.
    const double big = std::numeric_limits<double>::max();
    if (lo <= -big && hi >= big) return "a number";
    if (lo <= -big) return "a number of at most " + jsonNumberText(hi);
    if (hi >= big) return "a number of at least " + jsonNumberText(lo);
    return "a number from " + jsonNumberText(lo) + " to " + jsonNumberText(hi);
}

std::string intRangeText(int64_t lo, int64_t hi) {
    // The ends of int64_t stand for "no bound" here, as the largest double does in rangeText.
    if (lo == std::numeric_limits<int64_t>::min() && hi == std::numeric_limits<int64_t>::max()) return "a whole number";
    if (lo == std::numeric_limits<int64_t>::min()) return "a whole number of at most " + std::to_string(hi);
    if (hi == std::numeric_limits<int64_t>::max()) return "a whole number of at least " + std::to_string(lo);
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

} // namespace

bool readJsonBool(const JsonValue& v, bool& out, std::string& why) {
    if (!v.isBool()) {
        why = expectedFound("true or false", v);
        return false;
    }
    out = v.asBool();
    return true;
}

bool readJsonNumber(const JsonValue& v, double lo, double hi, double& out, std::string& why) {
    if (!v.isNumber()) {
        why = expectedFound(rangeText(lo, hi), v);
        return false;
    }
    const double d = v.asNumber();
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // refused as well.
    if (!(d >= lo && d <= hi)) {
        why = "expected " + rangeText(lo, hi) + ", found " + jsonNumberText(d);
        return false;
    }
    out = d;
    return true;
}

bool readJsonFloat(const JsonValue& v, float lo, float hi, float& out, std::string& why) {
    const float big = std::numeric_limits<float>::max();
    // A range open at both ends goes to the overload below, whose message speaks of the range of a
    // float instead of printing its limits.
    if (lo <= -big && hi >= big) return readJsonFloat(v, out, why);
    double d = 0;
    if (!readJsonNumber(v, double(lo), double(hi), d, why)) return false;
    // `lo` and `hi` are floats themselves, so rounding `d` to the nearest float cannot carry it
    // outside them.
    out = float(d);
    return true;
}

bool readJsonFloat(const JsonValue& v, float& out, std::string& why) {
    if (!v.isNumber()) {
        why = expectedFound("a number", v);
        return false;
    }
    const double d = v.asNumber();
    // Checked before the conversion, since a double beyond the largest float has no defined result
    // as a float. The negated form refuses a NaN too.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) {
        why = "expected a number within the range of a float, found " + jsonNumberText(d);
        return false;
    }
    out = float(d);
    return true;
}

bool readJsonInt(const JsonValue& v, int64_t lo, int64_t hi, int64_t& out, std::string& why) {
    // isInteger comes first, so asInteger is asked only of integers. A number that fails is quoted
    // in the message, while any other type is only named.
    if (!v.isInteger() || v.asInteger() < lo || v.asInteger() > hi) {
        if (v.isNumber()) why = "expected " + intRangeText(lo, hi) + ", found " + jsonNumberText(v.asNumber());
        else why = expectedFound(intRangeText(lo, hi), v);
        return false;
    }
    out = v.asInteger();
    return true;
}

bool readJsonInt32(const JsonValue& v, int32_t& out, std::string& why) {
    if (v.isInteger() && (v.asInteger() < std::numeric_limits<int32_t>::min() ||
                          v.asInteger() > std::numeric_limits<int32_t>::max())) {
        // std::to_string gives every digit; jsonNumberText would round a value just past the limit
        // and hide how close it is.
        why = "expected a whole number, found " + std::to_string(v.asInteger()) + " (out of the 32-bit range)";
        return false;
    }
    int64_t i = 0;
    // Integers outside 32 bits are already gone, so with the full 64-bit range this fails only for
    // values not held as integers. 9223372036854775808, held as a double, gets the range note
    // added; 2.5 does not, as its fault is the fraction.
    if (!readJsonInt(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), i, why)) {
        if (v.isNumber() && std::fabs(v.asNumber()) >= 2147483648.0 && std::nearbyint(v.asNumber()) == v.asNumber())
            why += " (out of the 32-bit range)";
        return false;
    }
    out = int32_t(i);
    return true;
}

bool readJsonText(const JsonValue& v, std::string& out, std::string& why, bool nonEmpty) {
    if (!v.isString() || (nonEmpty && v.asString().empty())) {
        // A string gets here only when it is empty and nonEmpty is set. Spaces alone count as text
        // and pass.
        why = v.isString() ? std::string("expected a non-empty text, found an empty one")
                           : expectedFound(nonEmpty ? "a non-empty text" : "a text", v);
        return false;
    }
    out = v.asString();
    return true;
}

// ==== JsonFile ====

std::string JsonProblem::text() const { return field.empty() ? what : "field '" + field + "': " + what; }

bool JsonFile::parse(std::string_view text, int maxDepth) {
    JsonSyntaxError error;
    parsed_ = parseJson(text, root_, error, maxDepth);
    // The empty field name marks a problem of the whole file, so JsonProblem::text gives the
    // message without a field.
    if (!parsed_) report("", error.message());
    return parsed_;
}

bool JsonFile::loadAsset(const std::filesystem::path& file, int maxDepth) {
    std::string text, error;
    if (!readAssetFile(file, text, error)) {
        report("", error);
        return false;
    }
    return parse(text, maxDepth);
}

// After a failed parse the field is absent, whatever root_ still holds. Fields point into this
// file and its root_, so the JsonFile must outlive them and must not be parsed again while they
// are in use.
JsonField JsonFile::root() const { return JsonField(*this, parsed_ ? &root_ : nullptr, ""); }

std::string JsonFile::message(const JsonProblem& p) const { return printableForLog(name_ + ": " + p.text(), 1000); }

// ==== JsonField ====

std::string JsonField::memberPath(std::string_view key) const {
    // Keys can come from the file through forEachMember, so they are made printable before they
    // join a path. "master" under "audio" gives "audio.master"; at the top level the key stands
    // alone.
    std::string k = printableForLog(key, 60);
    return path_.empty() ? k : path_ + "." + k;
}

JsonField JsonField::operator[](std::string_view key) const {
    // An absent field gives an absent member with its full path, so root()["a"]["b"] needs no
    // check in between, and required() on it names "a.b" even when "a" itself is missing.
    return JsonField(*file_, value_ ? value_->find(key) : nullptr, memberPath(key));
}

JsonField JsonField::at(std::size_t index) const {
    // Anything but a list, or an index past its end, gives an absent field instead of an
    // out-of-range access.
    const JsonValue* item = value_ && value_->isArray() && index < value_->items().size() ? &value_->items()[index] : nullptr;
    return JsonField(*file_, item, path_ + "[" + std::to_string(index) + "]");
}

std::size_t JsonField::size() const {
    if (!value_) return 0;
    if (value_->isArray()) return value_->items().size();
    if (value_->isObject()) return value_->members().size();
    return 0;
}

// Returns the field itself so that a read can follow, as in f.required().number(). An absent field
// then yields just the one problem "missing", because the read adds none.
const JsonField& JsonField::required() const {
    if (!value_) problem("missing");
    return *this;
}

bool JsonField::expectObject() const {
    // Absence is not reported here; call required() first where the object must exist.
    if (!value_) return false;
    if (value_->isObject()) return true;
    problem(expectedFound("an object", *value_));
    return false;
}

bool JsonField::expectArray() const {
    if (!value_) return false;
    if (value_->isArray()) return true;
    problem(expectedFound("a list", *value_));
    return false;
}

bool JsonField::expectArray(std::size_t minItems, std::size_t maxItems, std::string_view ofWhat) const {
    if (!value_) return false;
    // Equal bounds are written once: 3 and 3 give "a list of 3 entries", 1 and 4 give "a list of 1
    // to 4 entries".
    const std::string want = "a list of " + (minItems == maxItems ? std::to_string(minItems)
                                                                  : std::to_string(minItems) + " to " + std::to_string(maxItems)) +
                             " " + std::string(ofWhat);
    if (!value_->isArray()) {
        problem(expectedFound(want, *value_));
        return false;
    }
    const std::size_t n = value_->items().size();
    if (n < minItems || n > maxItems) {
        problem("expected " + want + ", found " + std::to_string(n));
        return false;
    }
    return true;
}

namespace {

// The shared path of the typed getters below: `read` is one of the readJson functions with its
// bounds bound in. An empty result means absent or bad, and only a bad value is reported, so
// callers can use value_or with their default in both cases.
template <class T, class Read>
std::optional<T> checked(const JsonField& f, Read&& read) {
    if (!f.present()) return std::nullopt;
    T out{};
    std::string why;
    if (!read(f.value(), out, why)) {
        f.problem(std::move(why));
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<bool> JsonField::boolean() const {
    return checked<bool>(*this, [](const JsonValue& v, bool& o, std::string& w) { return readJsonBool(v, o, w); });
}

std::optional<double> JsonField::number(double lo, double hi) const {
    return checked<double>(*this, [&](const JsonValue& v, double& o, std::string& w) { return readJsonNumber(v, lo, hi, o, w); });
}

std::optional<float> JsonField::floating(float lo, float hi) const {
    // With the default bounds this ends in the readJsonFloat overload that takes no range.
    return checked<float>(*this, [&](const JsonValue& v, float& o, std::string& w) { return readJsonFloat(v, lo, hi, o, w); });
}

std::optional<int64_t> JsonField::integer(int64_t lo, int64_t hi) const {
    return checked<int64_t>(*this, [&](const JsonValue& v, int64_t& o, std::string& w) { return readJsonInt(v, lo, hi, o, w); });
}

std::optional<int32_t> JsonField::int32() const {
    return checked<int32_t>(*this, [](const JsonValue& v, int32_t& o, std::string& w) { return readJsonInt32(v, o, w); });
}

std::optional<std::string> JsonField::text() const {
    // An empty text is accepted here; nonEmptyText reports it as a problem.
    return checked<std::string>(*this, [](const JsonValue& v, std::string& o, std::string& w) { return readJsonText(v, o, w); });
}

std::optional<std::string> JsonField::nonEmptyText() const {
    return checked<std::string>(*this,
                                [](const JsonValue& v, std::string& o, std::string& w) { return readJsonText(v, o, w, true); });
}

} // namespace siren
