#pragma once
// A JSON value as the engine's readers see it: made by parseJson (JsonReader.h), written by
// writeJson. Objects keep their members in file order; parseJson refuses a key given twice, and
// set() replaces a member of the same key (code that appends to members() keeps keys unique itself).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace siren {

struct JsonMember;

class JsonValue {
public:
    enum class Type { Null, Bool, Integer, Number, String, Array, Object };
    using Array = std::vector<JsonValue>;
    using Object = std::vector<JsonMember>;

    JsonValue() = default;
    static JsonValue boolean(bool b);
    static JsonValue integer(int64_t i);
    static JsonValue number(double d); // written with a fraction or an exponent ("2.0"), so it reads back as a number
    static JsonValue text(std::string s);
    static JsonValue array();
    static JsonValue object();

    Type type() const { return Type(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    // Integer: written without fraction or exponent and within 64 bits. Every integer is a number too.
    bool isInteger() const { return type() == Type::Integer; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Each accessor expects its type (checked by the caller; the typed reads in JsonReader.h do).
    bool asBool() const { return std::get<bool>(v_); }
    int64_t asInteger() const { return std::get<int64_t>(v_); }
    double asNumber() const { return isInteger() ? double(std::get<int64_t>(v_)) : std::get<double>(v_); }
    const std::string& asString() const { return std::get<std::string>(v_); }
    const Array& items() const { return std::get<Array>(v_); }
    const Object& members() const { return std::get<Object>(v_); }
    Array& items() { return std::get<Array>(v_); }
    Object& members() { return std::get<Object>(v_); }

    // Object member by key, or nullptr (also when this is not an object).
    const JsonValue* find(std::string_view key) const;
    // Builders: append to an array, set a member of an object (replacing one of the same key).
    JsonValue& push(JsonValue v);
    JsonValue& set(std::string_view key, JsonValue v);

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object> v_;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// "null", "a boolean", "an integer", "a number", "a text", "a list", "an object": what a message
// says was found, so that no value read from a file is ever copied into a message.
const char* jsonTypeName(const JsonValue& v);

// Writes `v` as JSON text. indent < 0: one line; otherwise members and items on lines of their own,
// indented by `indent` copies of `indentChar`. Bytes of a text that are not valid UTF-8 are written
// as U+FFFD, so the result is always valid JSON.
std::string writeJson(const JsonValue& v, int indent = -1, char indentChar = ' ');
// One text as a JSON string literal, quotes included (the same escaping as writeJson).
std::string jsonQuoted(std::string_view text);

} // namespace siren
