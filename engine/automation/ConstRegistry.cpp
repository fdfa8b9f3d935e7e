/*
 * Maps names to pairs of functions that read and write a value as text. addInt(), addBool() and
 * addString() build the pair around a raw pointer, so reads and writes go straight to the game's
 * variable and nothing is cached here. get() and set() find the entry and forward to it.
 */
#include "engine/automation/ConstRegistry.h"

#include "engine/automation/ScriptParser.h"

namespace siren {

void ConstRegistry::add(std::string name, Getter get, Setter set) {
    // Adding a name again replaces its entry. An empty setter makes the value read-only; with an
    // empty getter, get() returns nothing although has() is true.
    entries_[std::move(name)] = Entry{std::move(get), std::move(set)};
}

void ConstRegistry::addInt(std::string name, int32_t* p) {
    add(std::move(name), [p] { return std::to_string(*p); },
        [p](const std::string& text, std::string& error) {
            // Parsed into a local first, so a refused text leaves *p untouched.
            int v = 0;
            if (!parseScriptInt(text, v)) {
                error = "'" + text + "' is not a whole number";
                return false;
            }
            *p = v;
            return true;
        });
}

void ConstRegistry::addBool(std::string name, bool* p) {
    add(std::move(name), [p] { return std::string(*p ? "true" : "false"); },
        [p](const std::string& text, std::string& error) {
            // 1 and 0 are taken as input only: a value set with "1" reads back as "true".
            if (text == "true" || text == "1") *p = true;
            else if (text == "false" || text == "0") *p = false;
            else {
                error = "'" + text + "' is not true or false";
                return false;
            }
            return true;
        });
}

void ConstRegistry::addString(std::string name, std::string* p) {
    add(std::move(name), [p] { return *p; },
        [p](const std::string& text, std::string&) {
            *p = text;
            return true;
        });
}

std::optional<std::string> ConstRegistry::get(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end() || !it->second.get) return std::nullopt;
    return it->second.get();
}

bool ConstRegistry::set(const std::string& name, const std::string& text, std::string& error) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        error = "no shared value '" + name + "'";
        return false;
    }
    if (!it->second.set) {
        error = "'" + name + "' is read-only";
        return false;
    }
    return it->second.set(text, error);
}

std::vector<std::string> ConstRegistry::names() const {
    std::vector<std::string> out;
    // The map is sorted by key, so the names come out in that order, not in the order they were
    // added.
    for (auto& [name, e] : entries_) out.push_back(name);
    return out;
}

} // namespace siren
