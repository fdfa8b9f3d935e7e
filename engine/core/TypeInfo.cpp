/*
 * Keeps the process-wide map from registered name to describe table and the searches by name
 * through it and through a table's fields and operations. The map holds bare pointers, because
 * each table is a function-local static of typeInfoMutable.
 */
#include "engine/core/TypeInfo.h"

#include <atomic>

#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <memory>

namespace siren {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

namespace {
std::map<std::string, TypeInfo*, std::less<>>& registry() {
    static std::map<std::string, TypeInfo*, std::less<>> r;
    return r;
}
} // namespace

namespace detail {

uint32_t nextTypeIndex() {
    static std::atomic<uint32_t> next{0};
    return next++;
}

std::string demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name from typeid is kept, so a table still has a name.
    std::string s = status == 0 && d ? d.get() : name;
    // "siren::Timer" reads better as "Timer".
    if (s.rfind("siren::", 0) == 0) s = s.substr(7);
    return s;
}

// Registering a class under a second name renames its table, while the older key goes on finding
// it and all() then lists it twice.
void registerTypeName(TypeInfo& info, std::string name) {
    info.name = name;
    registry()[std::move(name)] = &info;
}

} // namespace detail

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : registry()) out.push_back(t);
    return out;
}

} // namespace siren
