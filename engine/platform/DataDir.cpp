/*
 * Works out the game's data and config folders by trying sources in order: the caller's override,
 * the XDG variable, then a folder under the home directory. It only builds paths and creates
 * nothing.
 */
#include "engine/platform/DataDir.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace siren {
namespace {

constexpr const char* kAppFolder = "siren-city";

std::optional<std::filesystem::path> absoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    // An empty variable counts as unset.
    if (!v || !*v) return std::nullopt;
    std::filesystem::path p(v);
    // A relative value is invalid by the XDG rules and is ignored.
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

std::filesystem::path resolve(const std::optional<std::string>& override, const char* xdgVar,
                              const std::filesystem::path& underHome) {
    if (override && !override->empty()) {
        std::error_code ec;
        auto p = std::filesystem::absolute(*override, ec);
        // lexically_normal() tidies "." and ".." in the text alone, without following symbolic
        // links. If no absolute path can be made, the override is used as given.
        return ec ? std::filesystem::path(*override) : p.lexically_normal();
    }
    if (auto base = absoluteEnv(xdgVar)) return *base / kAppFolder;
    return homeDir() / underHome / kAppFolder;
}

} // namespace

std::filesystem::path homeDir() {
    if (auto home = absoluteEnv("HOME")) return *home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system names no limit, so a fixed size takes over.
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found left null, so both are tested. pw_dir points into
    // buf and is copied into the returned path before buf goes away.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : tmp;
}

std::filesystem::path resolveDataDir(const std::optional<std::string>& override) {
    return resolve(override, "XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::filesystem::path resolveConfigDir(const std::optional<std::string>& override) {
    return resolve(override, "XDG_CONFIG_HOME", ".config");
}

} // namespace siren
