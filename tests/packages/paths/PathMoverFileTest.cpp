// A path written in a scene file with a single point fails the file's load, naming object and field.
#include <gtest/gtest.h>

#include "engine/core/TypeInfo.h"
#include "engine/scene/SceneLoader.h"
#include "packages/paths/PathMover.h"

namespace siren {
namespace {

TEST(PathMoverFile, AOnePointPathFailsTheLoad) {
    TypeRegistry::add<PathMover>("PathMover");
    std::string err;
    auto bad = parseSceneText(R"({"objects":[{"name":"Walker","components":[{"type":"PathMover","points":[[0,0,0]]}]}]})",
                              "scenes/T.json", SIREN_ASSETS, false, err);
    EXPECT_EQ(bad, nullptr);
    EXPECT_NE(err.find("scenes/T.json: object 'Walker': component 'PathMover': field 'points'"), std::string::npos) << err;
    auto none = parseSceneText(R"({"objects":[{"name":"Walker","components":[{"type":"PathMover"}]}]})", "scenes/T.json",
                               SIREN_ASSETS, false, err);
    EXPECT_NE(none, nullptr) << err;
}

} // namespace
} // namespace siren
