#include "engine/platform/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace siren {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one case and puts the old values back afterwards.
class EnvGuard {
public:
    explicit EnvGuard(std::vector<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            saved_.push_back({n, v != nullptr, v ? v : ""});
        }
    }
    ~EnvGuard() {
        for (auto& s : saved_) {
            if (s.wasSet) ::setenv(s.name, s.value.c_str(), 1);
            else ::unsetenv(s.name);
        }
    }
    static void set(const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    }

private:
    struct Saved {
        const char* name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> saved_;
};

struct DataDirCase {
    const char* name;
    std::optional<std::string> home, xdg, override;
    fs::path data, config;
};

TEST(DataDir, FollowsOverrideThenXdgThenHome) {
    const fs::path cwd = fs::current_path();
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
        fs::path dir = resolveDataDir(std::nullopt);
        EXPECT_TRUE(dir.is_absolute()) << dir;
        EXPECT_EQ(dir.filename(), "siren-city");
        EXPECT_EQ(dir.parent_path().filename(), "share");
    }
}

} // namespace
} // namespace siren
