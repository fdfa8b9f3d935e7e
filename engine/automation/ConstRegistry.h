#pragma once
// Shared in-memory game values by name, for `set const` and `expect const`. The game adds its
// values (static holders the scenes share); the engine knows none of them. Values travel as text:
// whole numbers, true/false, or the text itself.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace siren {

class ConstRegistry {
public:
    using Getter = std::function<std::string()>;
    // False with `error` when the text does not fit the value (the value is left as it was).
    using Setter = std::function<bool(const std::string& text, std::string& error)>;

    void add(std::string name, Getter get, Setter set);
    // The value lives at `p` for as long as the registry is used.
    void addInt(std::string name, int32_t* p);
    void addBool(std::string name, bool* p);
    void addString(std::string name, std::string* p);

    bool has(const std::string& name) const { return entries_.count(name) != 0; }
    std::optional<std::string> get(const std::string& name) const;
    bool set(const std::string& name, const std::string& text, std::string& error) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        Getter get;
        Setter set;
    };
    std::map<std::string, Entry> entries_;
};

} // namespace siren
