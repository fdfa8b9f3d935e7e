/*
 * Builds JSON values in memory and turns them into text. Each factory stores one alternative of
 * the variant, and type() is simply that alternative's index, so the Type enum and the variant
 * list must keep the same order. For output, writeJson starts the recursive write(), which appends
 * to one shared string. It hands doubles to appendNumber and both texts and member keys to
 * appendQuoted, which checks non-ASCII bytes with utf8SequenceLength.
 */
#include "engine/data/JsonValue.h"

#include <charconv>
#include <cmath>

namespace siren {

JsonValue JsonValue::boolean(bool b) {
    JsonValue v;
    v.v_ = b;
    return v;
}

JsonValue JsonValue::integer(int64_t i) {
    JsonValue v;
    v.v_ = i;
    return v;
}

JsonValue JsonValue::number(double d) {
    JsonValue v;
    v.v_ = d;
    return v;
}

JsonValue JsonValue::text(std::string s) {
    JsonValue v;
    v.v_ = std::move(s);
    return v;
}

JsonValue JsonValue::array() {
    JsonValue v;
    v.v_ = Array{};
    return v;
}

JsonValue JsonValue::object() {
    JsonValue v;
    v.v_ = Object{};
    return v;
}

// Linear scan in member order, so with a repeated key the first one wins. The pointer leads into
// the member vector and stays valid only until that vector changes.
const JsonValue* JsonValue::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (const JsonMember& m : members())
        if (m.key == key) return &m.value;
    return nullptr;
}

// items() throws std::bad_variant_access unless this is an array. The returned reference dangles
// once a later push makes the vector reallocate.
JsonValue& JsonValue::push(JsonValue v) { return items().emplace_back(std::move(v)); }

// A replaced member keeps its place in the order; a new key goes to the end. As in push, adding
// further members can invalidate the returned reference.
JsonValue& JsonValue::set(std::string_view key, JsonValue v) {
    for (JsonMember& m : members())
        if (m.key == key) return m.value = std::move(v);
    return members().push_back(JsonMember{std::string(key), std::move(v)}), members().back().value;
}

const char* jsonTypeName(const JsonValue& v) {
    switch (v.type()) {
    case JsonValue::Type::Null: return "null";
    case JsonValue::Type::Bool: return "a boolean";
    case JsonValue::Type::Integer: return "an integer";
    case JsonValue::Type::Number: return "a number";
    case JsonValue::Type::String: return "a text";
    case JsonValue::Type::Array: return "a list";
    case JsonValue::Type::Object: return "an object";
    }
    return "a value";
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte there does not start one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    // Plain char may be signed, in which case bytes from 0x80 up would compare as negative
    // numbers.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only start overlong forms; they return 0, as
    // do stray continuation bytes 0x80 to 0xBF.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;      // no overlong forms
        else if (c == 0xED) hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        else if (c == 0xF4) hi = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the reads below: a text ending in E2 82 has n = 3 but only two bytes left,
    // so it gives 0.
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

void appendQuoted(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    // No step in the header, since each branch advances i by what it consumed: one byte, or a
    // whole sequence.
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
            }
            ++i;
            continue;
        }
        std::size_t n = utf8SequenceLength(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD for each byte that starts no valid sequence
            // Moving on by one byte only keeps what follows a broken sequence: E2 82 before a
            // quote gives two U+FFFD, then the quote is escaped as usual.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double d) {
    // JSON has no spelling for infinity or NaN, so such a number reads back as null.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // whatever the locale; 32 chars hold the longest one.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view text(buf, ec == std::errc() ? std::size_t(end - buf) : 0);
    out += text;
    // Keep it a number with a fraction when read back ("2.0", not the integer 2).
    if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

void write(std::string& out, const JsonValue& v, int indent, char indentChar, int level) {
    // An indent of 0 still breaks lines, only without padding; indent 2 at level 3 pads with 6.
    // The early return also keeps a negative indent from being cast to a huge size.
    const auto newline = [&](int lvl) {
        if (indent < 0) return;
        out += '\n';
        out.append(std::size_t(indent) * std::size_t(lvl), indentChar);
    };
    const char* colon = indent < 0 ? ":" : ": ";
    switch (v.type()) {
    case JsonValue::Type::Null: out += "null"; return;
    case JsonValue::Type::Bool: out += v.asBool() ? "true" : "false"; return;
    case JsonValue::Type::Integer: out += std::to_string(v.asInteger()); return;
    case JsonValue::Type::Number: appendNumber(out, v.asNumber()); return;
    case JsonValue::Type::String: appendQuoted(out, v.asString()); return;
    case JsonValue::Type::Array: {
        if (v.items().empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const JsonValue& item : v.items()) {
            if (!first) out += ',';
            first = false;
            newline(level + 1);
            write(out, item, indent, indentChar, level + 1);
        }
        // Back at the container's own level, so the closing bracket lines up with the line that
        // opened it.
        newline(level);
        out += ']';
        return;
    }
    case JsonValue::Type::Object: {
        if (v.members().empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const JsonMember& m : v.members()) {
            if (!first) out += ',';
            first = false;
            newline(level + 1);
            appendQuoted(out, m.key);
            out += colon;
            write(out, m.value, indent, indentChar, level + 1);
        }
        newline(level);
        out += '}';
        return;
    }
    }
}

} // namespace

std::string writeJson(const JsonValue& v, int indent, char indentChar) {
    std::string out;
    write(out, v, indent, indentChar, 0);
    return out;
}

std::string jsonQuoted(std::string_view text) {
    std::string out;
    appendQuoted(out, text);
    return out;
}

} // namespace siren
