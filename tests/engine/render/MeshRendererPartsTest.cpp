// Named parts of a model file, found and overridden by name in a headless World (no GL anywhere),
// and how model names resolve to files or to procedural models.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ModelAssets.h"
#include "engine/render/MeshRenderer.h"

namespace siren::test {
namespace {

// gtest builds a new fixture for every test, so each one starts with its own World and no
// renderers left over from another.
struct MeshRendererParts : ::testing::Test {
    World world;
    void SetUp() override {
        world.makeCurrent();
        // Must come before a test asks for a model, since names such as "test_car" are resolved to
        // files under this root.
        world.setAssetRoot(SIREN_TEST_DATA); // models/ holds the fixtures
    }
    // Each call makes another object, even for a model already in use, so two calls naming one
    // file give two separate components to compare.
    MeshRenderer* renderer(const std::string& model) {
        auto* mr = world.createObject("Car")->addComponent<MeshRenderer>();
        mr->model = model;
        return mr;
    }
};

TEST_F(MeshRendererParts, ModelNamesResolveToFilesOrProceduralModels) {
    LogCapture log;
    EXPECT_TRUE(renderer("test_car.glb")->modelAsset());
    EXPECT_TRUE(renderer("test_car")->modelAsset()) << "models/NAME.glb is found without its extension";
    // Compares addresses: two components, one naming the file with its extension and one without,
    // must share a single asset.
    EXPECT_EQ(renderer("test_car")->modelAsset(), renderer("test_car.glb")->modelAsset()) << "one file, read once";
    EXPECT_FALSE(renderer("box")->modelAsset()) << "a procedural name";
    EXPECT_FALSE(renderer("no_such_model")->modelAsset());
    // The unknown name above has no .glb, so it passes for a procedural one and logs nothing. The
    // message may index lines()[0] because gtest evaluates it only when the expectation fails, and
    // then the list has an entry.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    ModelAssets& assets = ModelAssets::of(world);
    EXPECT_EQ(assets.lookup("box").kind, ModelAssets::Kind::Procedural);
    EXPECT_EQ(assets.lookup("test_car").kind, ModelAssets::Kind::File);
}

TEST_F(MeshRendererParts, ABadFileIsOneErrorNamingItAndNoModel) {
    LogCapture log;
    // All four end in .glb, so they count as file names and come out as BadFile, not as procedural
    // names.
    for (const char* name : {"missing.glb", "../models/crate.glb", "/etc/passwd.glb", "make_models.py.glb"}) {
        MeshRenderer* mr = renderer(name);
        EXPECT_FALSE(mr->modelAsset()) << name;
        EXPECT_FALSE(mr->hasPart("Body"));
        EXPECT_FALSE(mr->setPartVisible("Body", false));
        EXPECT_EQ(ModelAssets::of(world).lookup(name).kind, ModelAssets::Kind::BadFile) << name;
    }
    // Four names, each asked about four times, make 16 queries but only 4 lines. ASSERT ends the
    // test on a wrong count, so lines()[0] below is there to read.
    ASSERT_EQ(log.lines().size(), 4u) << "one line per bad name, whatever asks how often";
    EXPECT_NE(log.lines()[0].find("missing.glb"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("placeholder"), std::string::npos) << log.lines()[0];
    // Not a file name (no .glb, no such file): a procedural name, which the renderer may not know.
    EXPECT_EQ(ModelAssets::of(world).lookup("../scenes/CoreA.json").kind, ModelAssets::Kind::Procedural);
}

TEST_F(MeshRendererParts, PartsAreFoundAndOverriddenByName) {
    MeshRenderer* mr = renderer("test_car.glb");
    EXPECT_TRUE(mr->hasPart("Wheel_FL"));
    EXPECT_FALSE(mr->hasPart("Wheel_XX"));
    uint64_t v = mr->overridesVersion();
    Quat spin = glm::angleAxis(1.0f, kRight);
    EXPECT_TRUE(mr->setPartRotation("Wheel_FL", spin));
    EXPECT_TRUE(mr->setPartVisible("LightBar", false));
    EXPECT_TRUE(mr->setPartEmissive("BrakeLights", 0));
    EXPECT_TRUE(mr->setPartEmissiveColor("LightBar_Red", Vec3(0, 0, 1)));
    EXPECT_TRUE(mr->setMaterialTint("livery", Color{1, 0, 0, 1}));
    EXPECT_FALSE(mr->setPartVisible("Wheel_XX", false));
    EXPECT_FALSE(mr->setMaterialTint("no_such_material", Color{}));
    EXPECT_GT(mr->overridesVersion(), v);

    const auto& o = mr->partOverrides();
    // Entries stand in the order in which the parts were first overridden: wheel, LightBar,
    // BrakeLights, LightBar_Red. The material tint and the two refused calls add none, so five
    // successful setters leave four entries.
    ASSERT_EQ(o.size(), 4u);
    const ModelAsset* a = mr->modelAsset();
    EXPECT_EQ(o[0].node, a->findNode("Wheel_FL"));
    EXPECT_TRUE(o[0].posed);
    // The wheel keeps its place, only turns.
    EXPECT_NEAR(o[0].position.x, a->nodes[size_t(o[0].node)].translation.x, 1e-6);
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1
    // means the same turn.
    EXPECT_NEAR(glm::dot(o[0].rotation, spin), 1, 1e-6);
    EXPECT_FALSE(o[1].visible);
    EXPECT_EQ(o[2].emissiveIntensity, 0);
    EXPECT_TRUE(o[3].recolored);

    EXPECT_TRUE(mr->resetPartPose("Wheel_FL"));
    EXPECT_FALSE(mr->partOverrides()[0].posed);
    mr->clearOverrides();
    EXPECT_TRUE(mr->partOverrides().empty());
}

TEST_F(MeshRendererParts, DescribedOperationsHideAndShowParts) {
    MeshRenderer* mr = renderer("test_car.glb");
    const OpInfo* hide = mr->type().op("hidePart");
    ASSERT_TRUE(hide);
    hide->call(*mr, Value::ofString("LightBar"));
    ASSERT_EQ(mr->partOverrides().size(), 1u);
    EXPECT_FALSE(mr->partOverrides()[0].visible);
    mr->type().op("showPart")->call(*mr, Value::ofString("LightBar"));
    // Showing the part keeps its entry with visible back to true, so index 0 still exists.
    EXPECT_TRUE(mr->partOverrides()[0].visible);
}

TEST_F(MeshRendererParts, OverridesFollowAChangeOfModel) {
    MeshRenderer* mr = renderer("test_car.glb");
    ASSERT_TRUE(mr->setPartVisible("LightBar", false));
    mr->model = "box";
    // The override outlives the switch: its node turns to -1 here and is found again by name once
    // the model has the part.
    EXPECT_EQ(mr->partOverrides()[0].node, -1) << "a procedural model has no such part";
    mr->model = "test_car";
    EXPECT_EQ(mr->partOverrides()[0].node, mr->modelAsset()->findNode("LightBar"));
}

} // namespace
} // namespace siren::test
