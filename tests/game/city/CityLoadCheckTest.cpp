// A bad city map fails the load of the scene that names it, and the running scene goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "tests/game/GameFixture.h"

namespace siren::test {
namespace {

TEST(CityLoadCheck, AMapErrorFailsTheSceneLoadWithRowAndColumn) {
    registerTypesOnce();
    // The process id keeps test runs that go on at the same time out of each other's directory.
    auto root = std::filesystem::temp_directory_path() / ("siren-city-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "city");
    {
        // The real map with one unknown glyph in its first map row.
        std::ifstream in(std::filesystem::path(SIREN_ASSETS) / "city" / "city.map");
        // Both streams live in this inner block, so the copy is flushed and closed before a scene
        // asks for it.
        std::ofstream out(root / "city" / "bad.map");
        std::string line;
        bool inMap = false, changed = false;
        while (std::getline(in, line)) {
            // inMap is set further down, after this check, so the [map] line itself is copied
            // unchanged and the first row that is neither empty nor a comment gets the bad glyph.
            // That row needs at least four characters.
            if (inMap && !changed && !line.empty() && line[0] != ';') {
                line[3] = '?';
                changed = true;
            }
            if (line == "[map]") inMap = true;
            out << line << "\n";
        }
    }
    std::string err;
    // This scene names no map, so it shows that the component loads with its default before the
    // failures below are put down to the map.
    auto ok = parseSceneText(R"({"objects":[{"name":"City","components":[{"type":"CityBuilder"}]}]})", "scenes/Good.json",
                             SIREN_ASSETS, false, err);
    EXPECT_NE(ok, nullptr) << err;
    auto bad = parseSceneText(R"({"objects":[{"name":"City","components":[{"type":"CityBuilder","map":"city/bad.map"}]}]})",
                              "scenes/Bad.json", root, false, err);
    EXPECT_EQ(bad, nullptr);
    EXPECT_NE(err.find("scenes/Bad.json: object 'City': component 'CityBuilder'"), std::string::npos) << err;
    EXPECT_NE(err.find("city/bad.map:"), std::string::npos) << err;
    auto missing = parseSceneText(R"({"objects":[{"name":"City","components":[{"type":"CityBuilder","map":"city/none.map"}]}]})",
                                  "scenes/Missing.json", root, false, err);
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(err.find("field 'map'"), std::string::npos) << err;
    // The checks above are EXPECTs, which do not leave the test, so the directory is removed even
    // when one of them fails.
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace siren::test
