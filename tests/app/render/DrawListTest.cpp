// What a frame draws: culling, instancing groups, material swaps, transparency order, camera choice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/render/DrawList.h"
#include "app/render/Frustum.h"
#include "app/render/MaterialLibrary.h"
#include "app/render/ModelLibrary.h"
#include "app/render/StaticBatches.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace siren::test {
namespace {

// Puts renderers into a world, builds a draw list from what the camera sees and checks the result:
// instanced batches, transparent parts, merged static chunks and the counters. The fixture owns
// the world, both libraries and the list. A test places objects with mesh(), calls build() and
// reads the list, usually by counting instances of a colour. The list shows only its latest build,
// so a change to the world needs another build before it can be checked. The last tests check the
// camera's matrix and the frustum planes directly.
struct DrawListTest : ::testing::Test {
    World world;
    ModelLibrary models;
    MaterialLibrary materials;
    DrawList list;

    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(materials.loadText(R"({"materials": {"red": {"color": [1, 0, 0]}, "blue": {"color": [0, 0, 1]},
                                          "smoke": {"color": [0.5, 0.5, 0.5, 0.5], "transparent": true}}})",
                                       "test", errors));
        // Camera at the origin looking down +Z.
        world.createObject("Camera")->addComponent<Camera>();
    }
    // The object owns the renderer, so the returned pointer is good only until the object is
    // destroyed. Tests change the renderer through it after placing.
    MeshRenderer* mesh(const char* name, Vec3 at, std::string model = "box", std::vector<std::string> mats = {"red"}) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        auto* m = o->addComponent<MeshRenderer>();
        m->model = std::move(model);
        m->materials = std::move(mats);
        return m;
    }
    void build() { list.build(world, cameraView(world, 16.0f / 9.0f), models, materials); }
    // Instances drawn in the material's colour (instances of one mesh share a batch whatever their
    // colour).
    size_t instancesOf(const std::string& material) {
        // The match is exact, so an instance with a tint that changes its colour is not counted,
        // and neither are parts in the transparent list. An unknown material name counts instances
        // of the default colour.
        Vec4 color = materials.at(materials.index(material)).linearColor;
        size_t n = 0;
        for (auto& b : list.batches())
            for (auto& i : b.instances) n += i.color == color;
        return n;
    }
};

TEST_F(DrawListTest, ObjectsOutsideTheViewAreCulled) {
    mesh("ahead", {0, 0, 10});
    mesh("behind", {0, 0, -10});
    mesh("farLeft", {-200, 0, 10});
    mesh("beyondFar", {0, 0, 5000});
    // Scaled by 10, the unit box reaches 5 m from its centre and spans z from -8 to 2. It is
    // centred behind the camera but extends in front of it, so only the other three misses are
    // culled.
    mesh("bigBehindButReaching", {0, 0, -3})->gameObject().setLocalScale(Vec3(10));
    build();
    EXPECT_EQ(list.stats().objects, 5);
    EXPECT_EQ(list.stats().culled, 3);
    EXPECT_EQ(instancesOf("red"), 2u);
}

TEST_F(DrawListTest, ObjectsLostInTheFogAreCulledUnlessTheyReachBack) {
    mesh("near", {0, 0, 100});
    mesh("lost", {0, 0, 900});
    // Half the diagonal of a 400 m cube is about 346 m, so its bounds come as near as 554 m,
    // inside the 700 m fog limit, though its centre lies well beyond it.
    mesh("tallButFar", {0, 0, 900})->gameObject().setLocalScale(Vec3(400));
    list.build(world, cameraView(world, 1.5f), models, materials, 700);
    EXPECT_EQ(list.stats().culled, 1);
}

TEST_F(DrawListTest, ObjectsTooSmallForTheirPixelsAreLeftOut) {
    mesh("near", {0, 0, 100});
    mesh("speck", {0, 0, 500}); // a unit box at 500 m: about 1 pixel across in a 360-pixel view
    const struct {
        int height;
        int culled;
    } cases[] = {{360, 1}, {2160, 0}, {0, 0}}; // 0: no pixel size given, nothing is too small
    for (auto& c : cases) {
        // The huge fog distance rules fog out, so size alone decides. The same list is rebuilt for
        // each case, and the count of 1 followed by 0 shows that the counters start afresh with
        // each build.
        list.build(world, cameraView(world, 16.0f / 9.0f), models, materials, 1e30f, c.height);
        EXPECT_EQ(list.stats().culled, c.culled) << c.height << " pixels";
    }
}

TEST_F(DrawListTest, WindowPanesShowNearAndDropFarAway) {
    MeshRenderer* b = mesh("tower", {0, 0, 30}, "building_lit", {"red", "blue", "red"});
    b->gameObject().setLocalScale({10, 30, 10});
    build();
    EXPECT_EQ(instancesOf("blue"), 1u);
    // The same renderer is moved and built again. No fog distance is passed, so the panes go
    // because of their distance, while the two red parts must survive.
    b->gameObject().setPosition({0, 0, 600});
    build();
    EXPECT_EQ(instancesOf("blue"), 0u);
    EXPECT_EQ(instancesOf("red"), 2u) << "walls and roof stay";
}

TEST_F(DrawListTest, StreetFurnitureDrawsOnlyNearWhileBuildingsStayInTheirChunks) {
    StaticBatches statics;
    MeshRenderer* tower = mesh("tower", {2, 15, 50});
    tower->gameObject().setLocalScale({10, 30, 10});
    tower->isStatic = true;
    const float propAt[] = {20, 60, 150, 300}; // metres ahead of the camera
    for (float z : propAt) mesh("bench", {2, 0.5f, z})->isStatic = true;
    list.build(world, cameraView(world, 16.0f / 9.0f), models, materials, 1e30f, 720, &statics);
    // Nothing in the world changes between the two builds, so the checks below look at a frame
    // that reuses the chunks already held in statics.
    list.build(world, cameraView(world, 16.0f / 9.0f), models, materials, 1e30f, 720, &statics);

    EXPECT_EQ(statics.mergedObjects(), 5u);
    for (float z : propAt) {
        bool drawn = false;
        // A prop draw names a chunk and an index into that chunk's prop batches. A bench counts as
        // drawn if its z lies within the bounds of a drawn batch, so the test needs near and far
        // benches to fall into separate batches.
        for (const PropDraw& d : list.props()) {
            const PropBatch& b = d.chunk->props[d.batch];
            drawn |= b.boundsMin.z <= z && z <= b.boundsMax.z;
        }
        EXPECT_EQ(drawn, z < StaticBatches::kPropDistance) << "bench " << z << " m ahead";
    }
    // The tower is the only thing in its chunk's own meshes (a box: at most 12 triangles, near or far).
    ASSERT_FALSE(list.chunks().empty());
    for (const ChunkDraw& c : list.chunks())
        for (const ChunkGroup& g : c.chunk->groups) {
            // A box has 12 triangles of 3 indices, which makes 36. A bench merged into these
            // meshes would push the count over that.
            EXPECT_LE(g.nearMesh.indices.size(), 36u);
            EXPECT_LE(g.farMesh.indices.size(), 36u);
        }
    EXPECT_GT(list.stats().chunkTriangles, 12) << "the near benches count";
}

// The batcher does not look at every static renderer every frame: what comes, goes or is switched
// off shows at once, a change to a merged one within StaticBatches::kCheckFrames frames.
TEST_F(DrawListTest, StaticObjectsFollowTheWorldWithoutAWalkEveryFrame) {
    StaticBatches statics;
    // Every frame gets the same statics, because the merged state and the progress of its checks
    // must carry over from one build to the next.
    auto frame = [&] { list.build(world, cameraView(world, 16.0f / 9.0f), models, materials, 1e30f, 720, &statics); };
    auto frames = [&](size_t n) {
        for (size_t k = 0; k < n; ++k) frame();
    };
    std::vector<MeshRenderer*> walls;
    for (int i = 0; i < 20; ++i) {
        walls.push_back(mesh("wall", {float(i) * 3 - 30, 2, 40}));
        walls.back()->gameObject().setLocalScale({2, 4, 2});
        walls.back()->isStatic = true;
    }
    frame();
    EXPECT_EQ(statics.mergedObjects(), 20u);
    EXPECT_EQ(list.stats().parts, 0) << "the chunk draws them all";

    // Gone at once: destroyed, deactivated, disabled.
    world.destroy(&walls[0]->gameObject());
    // walls[0] points to a destroyed object from here on and must not be used again. The other
    // walls keep their indices.
    walls[1]->gameObject().setActive(false);
    walls[2]->setEnabled(false);
    frame();
    EXPECT_EQ(statics.mergedObjects(), 17u);
    // Back when switched on again; a new one joins at once.
    walls[1]->gameObject().setActive(true);
    // The flag is set before the next build, so the batcher first meets this object as a static
    // one. The count goes from 17 to 19: walls[1] returns and this one joins, while walls[2] stays
    // disabled.
    mesh("late", {0, 2, 60})->isStatic = true;
    frame();
    EXPECT_EQ(statics.mergedObjects(), 19u);

    // Changed after merging: drawn as a moving object within kCheckFrames frames, for good.
    walls[3]->gameObject().setPosition({0, 2, 30});
    // The three changes differ in kind: a moved object, a new material and a cleared static flag.
    // Each must be noticed by the periodic check, since none of them adds or removes a renderer.
    walls[4]->materials = {"blue"};
    walls[5]->isStatic = false;
    frames(StaticBatches::kCheckFrames + 1);
    // Three of the 19 merged objects leave, so 16 remain. Each evicted box has one part, which
    // gives the three parts drawn singly.
    EXPECT_EQ(statics.mergedObjects(), 16u);
    EXPECT_EQ(statics.evictedObjects(), 3u);
    EXPECT_EQ(list.stats().parts, 3);
    EXPECT_EQ(instancesOf("blue"), 1u);

    // A moving renderer that turns static is merged within those frames too.
    MeshRenderer* mover = mesh("mover", {4, 2, 50});
    // This frame shows the batcher the object while it still moves. Without it the object would
    // arrive already static and join at once, as the late wall did, and the change of flag would
    // go untested.
    frame();
    mover->isStatic = true;
    frames(StaticBatches::kCheckFrames + 1);
    EXPECT_EQ(statics.mergedObjects(), 17u);
    // Still three: the mover went into a chunk, and the evicted walls were not merged again, even
    // though two of them are still marked static.
    EXPECT_EQ(list.stats().parts, 3);
}

TEST_F(DrawListTest, RepeatedMeshesShareOneBatchWhateverTheirColour) {
    for (int i = 0; i < 10; ++i) mesh("a", {float(i) - 5, 0, 20});
    for (int i = 0; i < 4; ++i) mesh("b", {float(i), 2, 20}, "box", {"blue"});
    build();
    int used = 0;
    // The list may hold batches without instances, so only the filled ones count. All 14 boxes
    // must share one of them, as colour belongs to the instance and not to the batch.
    for (auto& b : list.batches())
        if (!b.instances.empty()) ++used;
    EXPECT_EQ(used, 1);
    EXPECT_EQ(instancesOf("red"), 10u);
    EXPECT_EQ(instancesOf("blue"), 4u);
}

TEST_F(DrawListTest, TheMaterialListIsWhatIsDrawnSoSwapsShowAtOnce) {
    MeshRenderer* bar = mesh("bar", {0, 0, 10}, "light_bar", {"red", "red", "blue"});
    build();
    EXPECT_EQ(instancesOf("red"), 2u);
    EXPECT_EQ(instancesOf("blue"), 1u);
    // The material list is edited in place and nothing is told about it. The next build has to
    // read it again, turning two red parts and one blue into one red and two blue.
    bar->materials[1] = "blue";
    build();
    EXPECT_EQ(instancesOf("red"), 1u);
    EXPECT_EQ(instancesOf("blue"), 2u);
    // Fewer materials than slots: the last one covers the rest; none: nothing drawn.
    bar->materials = {"blue"};
    build();
    EXPECT_EQ(instancesOf("blue"), 3u);
    bar->materials.clear();
    build();
    EXPECT_EQ(list.stats().parts, 0);
}

TEST_F(DrawListTest, SolidPartsAreOrderedNearToFar) {
    mesh("far", {0, 0, 80});
    mesh("near", {0, 0, 5});
    mesh("mid", {0, 0, 30});
    mesh("blueFar", {0, 1, 60}, "box", {"blue"});
    mesh("blueNear", {0, 1, 2}, "box", {"blue"});
    mesh("barNear", {0, 1, 3}, "light_bar", {"red"});
    build();
    auto order = list.drawOrder();
    ASSERT_EQ(order.size(), 4u) << "the boxes and the bar's three parts";
    // Column 3 of the model matrix is the translation. The box at z = 2 brings its whole batch
    // ahead of the bar at z = 3, although other boxes in it are farther away.
    EXPECT_EQ(list.batches()[order[0]].instances[0].model[3].z, 2) << "the batch with the nearest instance first";
    const Batch* boxes = nullptr;
    // Each batch of the bar holds one instance, so five instances identify the boxes. Within that
    // batch red and blue mix, because only distance orders them.
    for (size_t i : order)
        if (list.batches()[i].instances.size() == 5) boxes = &list.batches()[i];
    ASSERT_TRUE(boxes);
    const float z[] = {2, 5, 30, 60, 80};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(boxes->instances[size_t(k)].model[3].z, z[k]);
}

TEST_F(DrawListTest, TintMultipliesTheMaterialColour) {
    mesh("x", {0, 0, 10})->tint = {0.5f, 1, 1, 1};
    build();
    ASSERT_EQ(list.stats().parts, 1);
    for (auto& b : list.batches()) {
        if (!b.instances.empty()) {
            // Red (1, 0, 0, 1) times the tint (0.5, 1, 1, 1) gives (0.5, 0, 0, 1). The tint's 0.5
            // is used as it stands, with no conversion to linear.
            EXPECT_EQ(b.instances[0].color, Vec4(0.5f, 0, 0, 1));
        }
    }
}

TEST_F(DrawListTest, TransparentPartsComeFarToNearAndTranslucentTintsCount) {
    mesh("near", {0, 0, 5}, "box", {"smoke"});
    mesh("far", {0, 0, 50}, "box", {"smoke"});
    // The red material is solid, but a tint alpha below one must move the part to the transparent
    // list, where it sorts between the two smoke boxes. The last check makes sure it is not drawn
    // as a solid as well.
    mesh("mid", {0, 0, 20}, "box", {"red"})->tint = {1, 1, 1, 0.5f};
    build();
    ASSERT_EQ(list.transparent().size(), 3u);
    EXPECT_GT(list.transparent()[0].distance, list.transparent()[1].distance);
    EXPECT_GT(list.transparent()[1].distance, list.transparent()[2].distance);
    EXPECT_EQ(instancesOf("red"), 0u);
}

TEST_F(DrawListTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
    mesh("off", {0, 0, 10})->gameObject().setActive(false);
    mesh("disabled", {0, 0, 10})->setEnabled(false);
    mesh("on", {0, 0, 10});
    build();
    // Objects switched off are not even counted, unlike culled ones, which still count as objects.
    EXPECT_EQ(list.stats().objects, 1);
}

TEST_F(DrawListTest, UnknownModelAndMaterialFallBack) {
    mesh("odd", {0, 0, 10}, "no_such_model", {"no_such_material"});
    build();
    EXPECT_EQ(instancesOf("default"), 1u);
}

TEST_F(DrawListTest, WalkingPeopleSwingTheirLimbs) {
    MeshRenderer* p = mesh("walker", {0, 0, 10}, "person", {"red", "blue", "red"});
    auto* anim = p->gameObject().addComponent<Animator>();
    // Collects the matrices of the parts that hang on a joint. At rest each equals the object's
    // world matrix exactly, so any difference later comes from the pose.
    auto limbMatrices = [&] {
        std::vector<Mat4> out;
        for (auto& b : list.batches())
            if (b.part->joint != Joint::None)
                for (auto& i : b.instances) out.push_back(i.model);
        return out;
    };
    build();
    Mat4 still = p->gameObject().worldMatrix();
    for (auto& m : limbMatrices()) EXPECT_EQ(m, still);
    anim->setBool("walk", true);
    world.frame(InputState{}, 0.1f); // the pose follows game time
    build();
    int swung = 0;
    for (auto& m : limbMatrices()) swung += m != still;
    EXPECT_GT(swung, 0);
}

TEST_F(DrawListTest, TheCameraWithTheHighestDepthIsUsedAndLooksDownItsForward) {
    GameObject* second = world.createObject("Second");
    second->addComponent<Camera>()->depth = 5;
    second->setPosition({100, 0, 0});
    second->setRotation(eulerDegrees({0, 90, 0})); // looks along +X
    ViewSetup v = cameraView(world, 1.0f);
    EXPECT_EQ(v.eye, Vec3(100, 0, 0));
    // A point 10 m in front of the second camera: positive w means it is ahead, and x / w near 0
    // puts it at the middle of the screen.
    Vec4 ahead = v.viewProjection * Vec4(110, 0, 0, 1);
    EXPECT_GT(ahead.w, 0);
    EXPECT_NEAR(ahead.x / ahead.w, 0, 1e-4);
    // The engine's right (+Z when facing +X) lands on the right of the screen.
    Vec3 r = glm::rotate(second->rotation(), Vec3(1, 0, 0));
    Vec4 right = v.viewProjection * Vec4(Vec3(110, 0, 0) + r * 3.0f, 1);
    EXPECT_GT(right.x / right.w, 0.1f);
}

TEST_F(DrawListTest, NonsenseCameraValuesStillGiveAView) {
    Camera* cam = world.find("Camera")->getComponent<Camera>();
    // NaN compares false with everything, so a plain range check can let it through. The negative
    // near and infinite far distances would also spoil a projection matrix if used as they are.
    cam->fieldOfView = std::nanf("");
    cam->nearClip = -5;
    cam->farClip = std::numeric_limits<float>::infinity();
    mesh("ahead", {0, 0, 10});
    build();
    EXPECT_EQ(instancesOf("red"), 1u);
    ViewSetup v = cameraView(world, 1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(v.viewProjection[i][j]));
}

TEST(Frustum, SpheresAgainstThePlanes) {
    // With 90 degrees and a square view, the side planes run where |x| equals the depth.
    Mat4 vp = glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f); // GL camera looking down -Z
    Frustum f(vp);
    EXPECT_TRUE(f.intersectsSphere({0, 0, -50}, 1));
    EXPECT_FALSE(f.intersectsSphere({0, 0, 50}, 1));
    EXPECT_FALSE(f.intersectsSphere({0, 0, -200}, 1));
    // The centre is 1 beyond the far plane at 100, but a radius of 2 reaches back to 99.
    EXPECT_TRUE(f.intersectsSphere({0, 0, -101}, 2));
    EXPECT_FALSE(f.intersectsSphere({-30, 0, -10}, 1));
    // At depth 10 the left edge is at x = -10. The centre lies 20 to its left, which is 20 /
    // sqrt(2), about 14.1, from the slanted plane: radius 1 misses and 15 touches.
    EXPECT_TRUE(f.intersectsSphere({-30, 0, -10}, 15));
}

} // namespace
} // namespace siren::test
