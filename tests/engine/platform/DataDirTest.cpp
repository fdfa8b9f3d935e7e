/*
 * Checks how the data and config folders are chosen from an override, the XDG variables and HOME,
 * in that order of preference. The environment belongs to the whole process, so an EnvGuard in
 * each loop round saves the variables before they are changed and restores them before the next
 * case.
 */
#include "engine/platform/DataDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/engine/platform/EnvGuard.h"

namespace siren {
namespace {

namespace fs = std::filesystem;

using test::EnvGuard;

struct DataDirCase {
    const char* name;
    // nullopt leaves the variable unset, while an empty string sets it to nothing; both cases
    // appear in the table. The one xdg value goes into both XDG variables, which is why data and
    // config then share a path.
    std::optional<std::string> home, xdg, override;
    fs::path data, config;
};

TEST(DataDir, FollowsOverrideThenXdgThenHome) {
    const fs::path cwd = fs::current_path();
    // A relative XDG value is ignored, but a relative override is used: it is resolved against the
    // current folder and its ".." removed, so saves/../d becomes d under cwd.
    const std::vector<DataDirCase> cases = {
        {"defaults under HOME", "/home/ana", std::nullopt, std::nullopt,
         "/home/ana/.local/share/siren-city", "/home/ana/.config/siren-city"},
        {"XDG variable set", "/home/ana", "/xdg/base", std::nullopt, "/xdg/base/siren-city", "/xdg/base/siren-city"},
        {"XDG variable empty", "/home/ana", "", std::nullopt, "/home/ana/.local/share/siren-city",
         "/home/ana/.config/siren-city"},
        {"XDG variable relative", "/home/ana", "rel/base", std::nullopt, "/home/ana/.local/share/siren-city",
         "/home/ana/.config/siren-city"},
        {"override wins", "/home/ana", "/xdg/base", "/games/data", "/games/data", "/games/data"},
        {"relative override made absolute", "/home/ana", std::nullopt, "saves/../d", cwd / "d", cwd / "d"},
        {"empty override ignored", "/home/ana", std::nullopt, "", "/home/ana/.local/share/siren-city",
         "/home/ana/.config/siren-city"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be built before the set calls below, or it would save the test's values instead of
        // the real ones.
        EnvGuard guard({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"});
        EnvGuard::set("HOME", c.home);
        EnvGuard::set("XDG_DATA_HOME", c.xdg);
        EnvGuard::set("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(resolveDataDir(c.override), c.data);
        EXPECT_EQ(resolveConfigDir(c.override), c.config);
    }
}

TEST(DataDir, UnusableHomeFallsBackToTheAccountsHome) {
    for (std::optional<std::string> home : {std::optional<std::string>{}, std::optional<std::string>{""},
                                            std::optional<std::string>{"relative/home"}}) {
        SCOPED_TRACE(home ? "HOME=\"" + *home + "\"" : "HOME unset");
        EnvGuard guard({"HOME", "XDG_DATA_HOME"});
        EnvGuard::set("HOME", home);
        ::unsetenv("XDG_DATA_HOME");
        // The account's home differs between machines, so only the parts known in advance are
        // checked: the path is absolute and ends in share/siren-city.
        fs::path dir = resolveDataDir(std::nullopt);
        EXPECT_TRUE(dir.is_absolute()) << dir;
        EXPECT_EQ(dir.filename(), "siren-city");
        EXPECT_EQ(dir.parent_path().filename(), "share");
    }
}

} // namespace
} // namespace siren
