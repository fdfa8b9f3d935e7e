// Scene files, templates and copies: references, bindings, keepAcrossLoads and content errors.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Recorder.h"
#include "engine/scene/SceneLoadOp.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren::test {
namespace {

struct SceneTest : ::testing::Test {
    World world;
    void SetUp() override {
        registerTestTypes();
        // The log is one static for the whole program, so lines left by an earlier test would
        // otherwise show up in this one.
        callLog().clear();
        // Scene and template names such as "CoreA" are looked up below this folder, so it has to
        // be set before the first load.
        world.setAssetRoot(SIREN_TEST_DATA);
    }
    // Runs frames of 1/60 s with no input. Requested scene loads take effect inside these frames,
    // so tests call this before they look at the result.
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
    // Gives null both for a wrong path and for an object without a Recorder. Two failed lookups
    // would therefore compare equal, which is what the ASSERT_NE checks on its results rule out.
    Recorder* rec(const char* path) {
        GameObject* o = world.find(path);
        return o ? o->getComponent<Recorder>() : nullptr;
    }
};

TEST_F(SceneTest, LoadsObjectsFieldsAndReferences) {
    ASSERT_TRUE(world.loadSceneNow("CoreA")) << world.lastLoadError();
    Recorder* m = rec("Manager");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->counter, 3);
    EXPECT_EQ(m->other.get(), world.find("Canvas/Button"));
    EXPECT_EQ(m->peer.get(), rec("Stack/Crate"));
    ASSERT_EQ(m->list.size(), 2u);
    EXPECT_EQ(m->list[0].get(), world.find("Canvas"));
    // A reference to nothing alive keeps its slot, so the list still has two entries and the
    // indices match the scene file.
    EXPECT_FALSE(m->list[1].alive());
    // Template refs are relative to the template root.
    Recorder* crate = rec("Stack/Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->other.get(), world.find("Stack/Crate/Lid"));
    EXPECT_EQ(crate->peer.get(), crate);
    EXPECT_FLOAT_EQ(world.find("Stack/Crate")->position().x, 5);
    EXPECT_EQ(world.findWithTag("crate"), world.find("Stack/Crate"));
}

// On a plain object each component entry adds a component, even when the type repeats. On an
// object made from a template, an entry whose type the template already has changes that
// component: counter becomes 7, while the unmentioned label stays.
TEST_F(SceneTest, TwoComponentsOfOneTypeStayTwoButATemplatesComponentIsPatched) {
    std::string err;
    auto data = parseSceneText(
        R"({"objects":[{"name":"A","components":[{"type":"Recorder","counter":1},{"type":"Recorder","counter":2}]},
                       {"name":"B","template":"CoreCrate","components":[{"type":"Recorder","counter":7}]}]})",
        "scenes/T.json", SIREN_TEST_DATA, false, err);
    ASSERT_NE(data, nullptr) << err;
    ASSERT_TRUE(world.loadSceneFromData(*data));
    std::vector<Recorder*> a;
    world.find("A")->getComponentsInChildren(a);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0]->counter, 1);
    EXPECT_EQ(a[1]->counter, 2);
    std::vector<Recorder*> b;
    // Goes through the whole component list instead of asking for one Recorder, because a second
    // one added by mistake would not show in a single lookup.
    for (Component* c : world.find("B")->components())
        if (auto* r = dynamic_cast<Recorder*>(c)) b.push_back(r);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->counter, 7);
    EXPECT_EQ(b[0]->label, "crate"); // the template's own value stays
}

TEST_F(SceneTest, EveryCreationStepRunsBeforeAnyStart) {
    ASSERT_TRUE(world.loadSceneNow("CoreA"));
    frames(1);
    // Compares the last awake with the earliest start. For a log of awake, enable, awake, enable,
    // start the two indices are 2 and 4, so the check holds.
    size_t lastAwake = 0, firstStart = callLog().size();
    for (size_t k = 0; k < callLog().size(); ++k) {
        if (callLog()[k].find(":awake") != std::string::npos) lastAwake = k;
        if (callLog()[k].find(":start") != std::string::npos) firstStart = std::min(firstStart, k);
    }
    EXPECT_LT(lastAwake, firstStart);
    // The inactive object is not awake yet.
    for (auto& l : callLog()) EXPECT_EQ(l.find("hidden"), std::string::npos) << l;
}

TEST_F(SceneTest, ButtonBindingsRunInOrder) {
    ASSERT_TRUE(world.loadSceneNow("CoreA"));
    frames(1);
    auto* button = world.find("Canvas/Button")->getComponent<Button>();
    ASSERT_TRUE(button->click());
    // 3 is the value loaded from the scene file; one click runs the bindings, which together add 6
    // and bring the counter to 9.
    EXPECT_EQ(rec("Manager")->counter, 3 + 5 + 1);
    button->interactable = false;
    EXPECT_FALSE(button->click());
}

TEST_F(SceneTest, LoadAtEndOfFrameKeepsMarkedObjects) {
    ASSERT_TRUE(world.loadSceneNow("CoreA"));
    frames(1);
    // Held as Ref and not as raw pointers, because alive() has to be asked after the load may have
    // destroyed the objects.
    Ref<GameObject> keeper = world.find("Keeper")->ref();
    Ref<GameObject> manager = world.find("Manager")->ref();
    // This only files a request: the old scene stays whole until the next frame has run, which is
    // why the manager is still alive right after it.
    world.loadScene("CoreB");
    EXPECT_TRUE(manager.alive()); // code after the request still runs
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "CoreB");
    EXPECT_TRUE(keeper.alive());
    EXPECT_FALSE(manager.alive());
    EXPECT_NE(world.find("Other"), nullptr);
}

// A failed load must leave the running scene untouched, both for a file with bad content and for a
// name that has no file. The failure comes out in the log during the frame, not from loadScene
// itself.
TEST_F(SceneTest, ABrokenSceneFailsAndTheRunningOneGoesOn) {
    LogCapture log;
    ASSERT_TRUE(world.loadSceneNow("CoreA"));
    world.loadScene("CoreBroken");
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "CoreA");
    EXPECT_NE(world.find("Manager"), nullptr);
    EXPECT_TRUE(log.contains("scenes/CoreBroken.json: object 'Bad': component 'Recorder': field 'counter'"));
    world.loadScene("NoSuchScene");
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "CoreA");
}

TEST_F(SceneTest, BackgroundLoadReportsProgress) {
    ASSERT_TRUE(world.loadSceneNow("CoreA"));
    auto op = world.loadSceneAsync("CoreB");
    EXPECT_LT(op->progress(), 1.0f);
    // The wait is bounded: after 5000 rounds of one frame and at least 1 ms of sleep the loop
    // ends, so a load that never finishes fails the checks below instead of hanging the test
    // program.
    for (int k = 0; k < 5000 && !op->isDone(); ++k) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(world.activeSceneName(), "CoreB");
}

// An asset folder with the scenes "Small" and "Big", big enough that reading it takes far longer
// than a few frames of an empty world.
void writeSmallAndBigScenes(const TestFolder& assets) {
    std::filesystem::create_directories(assets / "scenes");
    // The array is left open here. Each loop pass starts with a comma and adds one object, Crate0
    // to Crate3999, and the closing brackets come when the file is written.
    std::string text = R"({ "objects": [ { "name": "First", "components": [ { "type": "Recorder" } ] })";
    for (int k = 0; k < 4000; ++k)
        text += R"(, { "name": "Crate)" + std::to_string(k) + R"(", "position": [1, 2, 3], "tag": "crate" })";
    TestFolder::write(assets / "scenes" / "Big.json", text + " ] }");
    TestFolder::write(assets / "scenes" / "Small.json", R"({ "objects": [ { "name": "Menu" } ] })");
}

TEST_F(SceneTest, BackgroundLoadSwitchesAtTheEndOfTheFrameAfterTheRequestHoweverFastFramesRun) {
    // Headless frames take microseconds; the switch must not wait for wall-clock time.
    TestFolder assets;
    writeSmallAndBigScenes(assets);
    world.setAssetRoot(assets.path());
    ASSERT_TRUE(world.loadSceneNow("Small"));
    auto op = world.loadSceneAsync("Big");
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    // The request's own frame must finish reading and checking but not switch: progress stops at
    // 0.9 and Small stays active. The second frame makes the switch and takes progress to 1.
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "Small");
    EXPECT_FLOAT_EQ(op->progress(), 0.9f) << "read and checked by the end of the request's frame";
    EXPECT_FALSE(op->isDone());
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "Big");
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // The last object in the file, so finding it shows that the scene was built to its end.
    EXPECT_NE(world.find("Crate3999"), nullptr);
}

TEST_F(SceneTest, APlainLoadReplacesABackgroundLoadInFlight) {
    TestFolder assets;
    writeSmallAndBigScenes(assets);
    world.setAssetRoot(assets.path());
    auto op = world.loadSceneAsync("Big");
    world.loadScene("Small");
    // A background load left running would switch at the end of the second frame, as the test
    // above shows, so three frames are enough for a late switch to be seen.
    frames(3);
    EXPECT_EQ(world.activeSceneName(), "Small") << "the background load must not switch scenes later";
    // A replaced load counts as done and as failed, so code that waits for isDone() comes to an
    // end and can tell that its scene did not arrive.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(world.currentAsyncLoad(), nullptr);
}

TEST_F(SceneTest, InstantiateCopiesATemplateWithItsOwnReferences) {
    GameObject* a = world.instantiate("CoreCrate", Vec3(1, 2, 3), identityQuat());
    GameObject* b = world.instantiate("CoreCrate", Vec3(4, 5, 6), identityQuat());
    ASSERT_TRUE(a && b);
    // Each copy must point to its own Lid. With two copies alive, a reference shared between them
    // would fail one of these two checks.
    EXPECT_EQ(a->getComponent<Recorder>()->other.get(), a->find("Lid"));
    EXPECT_EQ(b->getComponent<Recorder>()->other.get(), b->find("Lid"));
    // The copy's root is at y = 5 and its Lid comes out at 6, one unit above it, so the child's
    // offset is applied on top of the given position.
    EXPECT_FLOAT_EQ(b->find("Lid")->position().y, 6);
    LogCapture log;
    EXPECT_EQ(world.instantiate("Missing", Vec3(0), identityQuat()), nullptr);
    EXPECT_TRUE(log.contains("templates/Missing.json"));
}

// The child lies inside the copied tree, so the reference must move to the copy's child. The other
// object lies outside it, so the copied list must still point to the original.
TEST_F(SceneTest, CloneRemapsInsideReferencesAndKeepsOutsideOnes) {
    GameObject* outside = world.createObject("outside");
    GameObject* src = world.createObject("src");
    GameObject* child = world.createObject("child", src);
    auto* r = src->addComponent<Recorder>();
    r->other = child->ref();
    r->list = {outside->ref()};
    GameObject* copy = world.clone(*src, Vec3(10, 0, 0), identityQuat());
    auto* cr = copy->getComponent<Recorder>();
    EXPECT_EQ(cr->other.get(), copy->find("child"));
    EXPECT_EQ(cr->list[0].get(), outside);
    EXPECT_FLOAT_EQ(copy->position().x, 10);
}

// One faulty scene text. The message is matched as a substring of the error, so a case can leave
// out the parts it does not test.
struct BadCase {
    const char* name;
    const char* json;
    const char* message;
};

class SceneErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneErrorTest, NamesFileObjectAndField) {
    // These tests do not use the SceneTest fixture, so they register the types themselves; without
    // that, Recorder would be an unknown type and most cases would get the wrong error.
    registerTestTypes();
    std::string err;
    auto data = parseSceneText(GetParam().json, "scenes/T.json", SIREN_TEST_DATA, false, err);
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

// The numbers sit outside what their fields can hold: 4294967296 is 2 to the power of 32, beyond
// any 32-bit integer, and 1e999 is beyond the largest double, about 1.8e308. The lambda at the end
// turns each case's name into the test's suffix, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneErrorTest,
    ::testing::Values(
        BadCase{"NotJson", "{ objects: ", "scenes/T.json: not valid JSON"},
        BadCase{"UnknownType", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                "object 'A': unknown component type 'Nope'"},
        BadCase{"UnknownField", R"({"objects":[{"name":"A","components":[{"type":"Recorder","x":1}]}]})",
                "object 'A': component 'Recorder': field 'x': unknown field"},
        BadCase{"WrongType", R"({"objects":[{"name":"A","components":[{"type":"Recorder","counter":1.5}]}]})",
                "field 'counter': expected a whole number, found 1.5"},
        BadCase{"IntRange", R"({"objects":[{"name":"A","components":[{"type":"Recorder","counter":4294967296}]}]})",
                "out of the 32-bit range"},
        BadCase{"MissingRef", R"({"objects":[{"name":"A","components":[{"type":"Recorder","other":{"ref":"B/C"}}]}]})",
                "field 'other': reference to a missing object 'B/C'"},
        BadCase{"RefWithoutComponent",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","peer":{"ref":"B"}}]},{"name":"B"}]})",
                "object 'B' has no Recorder component"},
        BadCase{"UnknownOperation",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder"},{"type":"Button","onClick":[{"target":"A","type":"Recorder","op":"tock"}]}]}]})",
                "field 'onClick[0]': unknown operation 'tock' on Recorder"},
        BadCase{"MissingArgument",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder"},{"type":"Button","onClick":[{"target":"A","type":"Recorder","op":"add"}]}]}]})",
                "needs an argument"},
        BadCase{"BindingTargetLacksType",
                R"({"objects":[{"name":"A","components":[{"type":"Button","onClick":[{"target":"A","type":"Recorder","op":"tick"}]}]}]})",
                "binding target 'A' has no Recorder component"},
        BadCase{"UnknownTemplate", R"({"objects":[{"name":"A","template":"Nope"}]})", "template 'Nope'"},
        BadCase{"NoName", R"({"objects":[{"components":[]}]})", "needs a non-empty \"name\""},
        BadCase{"UnknownKey", R"({"objects":[{"name":"A","colour":1}]})", "object 'A': unknown key 'colour'"},
        // A template is a file of templates/: a name that reaches outside it is refused.
        BadCase{"TemplateOutsideItsFolder", R"({"objects":[{"name":"A","template":"../scenes/CoreA"}]})",
                "invalid template name '../scenes/CoreA'"},
        BadCase{"TemplateByAbsolutePath", R"({"objects":[{"name":"A","template":"/etc/passwd"}]})",
                "invalid template name '/etc/passwd'"},
        BadCase{"KeyGivenTwice", R"({"objects":[{"name":"A","name":"B"}]})", "the key \"name\" appears twice"},
        BadCase{"NumberBeyondADouble", R"({"objects":[{"name":"A","position":[1e999,0,0]}]})",
                "a number is too large"},
        BadCase{"AmbiguousRef",
                R"({"objects":[{"name":"A","components":[{"type":"Recorder","other":{"ref":"B"}}]},{"name":"B"},{"name":"B"}]})",
                "ambiguous"}),
    [](const auto& c) { return std::string(c.param.name); });

// Children nested far deeper than any scene needs: one load error naming the file and the depth,
// not a stack overflow while reading it.
TEST(SceneLoadErrors, DeeplyNestedChildrenAreALoadError) {
    registerTestTypes();
    const int levels = 20000;
    std::string text = "{\"objects\":[";
    // Each pass opens one object and its children array. The innermost object follows, and the
    // second loop closes the same number of pairs, so the text is valid JSON and depth is its only
    // fault.
    for (int i = 0; i < levels; ++i) text += "{\"name\":\"a\",\"children\":[";
    text += "{\"name\":\"a\"}";
    for (int i = 0; i < levels; ++i) text += "]}";
    text += "]}";
    std::string err;
    EXPECT_EQ(parseSceneText(text, "scenes/Deep.json", SIREN_TEST_DATA, false, err), nullptr);
    EXPECT_NE(err.find("scenes/Deep.json: "), std::string::npos) << err;
    EXPECT_NE(err.find("nested more than 64 levels deep"), std::string::npos) << err;
    // Cuts the 12 characters of {"objects":[ from the front and the final ]} from the back, 14 in
    // all. What is left is the single root object, the form a template takes, so the same depth
    // limit is checked on the template path.
    EXPECT_EQ(parseSceneText(text.substr(12, text.size() - 14), "templates/Deep.json", SIREN_TEST_DATA, true, err),
              nullptr);
    EXPECT_NE(err.find("templates/Deep.json: "), std::string::npos) << err;
    EXPECT_NE(err.find("nested more than 64 levels deep"), std::string::npos) << err;
}

} // namespace
} // namespace siren::test
