// The frame order, lifecycle steps and deferred destroys, seen through a recording component.
#include <gtest/gtest.h>

#include "engine/core/Recorder.h"

namespace siren::test {
namespace {

struct FrameTest : ::testing::Test {
    World world;
    void SetUp() override {
        registerTestTypes();
        callLog().clear();
    }
    void frame(int n = 1) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
};

// Logs each step it is called for. Its update also schedules a call without delay, to show where
// in the same frame such calls run.
class PhaseSpy : public Component {
public:
    // Logged before the call is scheduled, so the order in the log does not depend on when the
    // scheduled call runs.
    void update() override { callLog().push_back("update"); invoke("delayed", 0); }
    void lateUpdate() override { callLog().push_back("late"); }
    void start() override { callLog().push_back("start"); }
    void delayed() { callLog().push_back("delayed"); }
    static void describe(Describe<PhaseSpy>& d) { d.op("delayed", &PhaseSpy::delayed); }
};

class FixedSpy : public WorldSystem {
public:
    void fixedStep(World&, float) override { callLog().push_back("fixed"); }
};

TEST_F(FrameTest, OneFrameRunsItsStepsInOrder) {
    world.addSystem<FixedSpy>();
    world.createObject("a")->addComponent<PhaseSpy>();
    frame();
    // The call scheduled in update runs before lateUpdate of the same frame, and start comes
    // before the first fixed step.
    EXPECT_EQ(callLog(), (std::vector<std::string>{"start", "fixed", "update", "delayed", "late"}));
}

TEST_F(FrameTest, NoFixedStepsWhileTimeScaleIsZero) {
    auto* spy = world.addSystem<FixedSpy>();
    (void)spy;
    world.setTimeScale(0);
    frame(10);
    EXPECT_TRUE(callLog().empty());
    world.setTimeScale(1);
    frame(10);
    // Ten frames of 1/60 s give ten fixed steps. The ten frames at time scale zero are not made up
    // for later.
    EXPECT_EQ(callLog().size(), 10u);
}

TEST_F(FrameTest, LifecycleOfACreatedObject) {
    GameObject* o = world.createObject("o");
    auto* r = o->addComponent<Recorder>();
    r->label = "a";
    EXPECT_EQ(callLog(), (std::vector<std::string>{"r:awake", "r:enable"})); // label set after awake
    callLog().clear();
    frame();
    EXPECT_EQ(callLog(), (std::vector<std::string>{"a:start", "a:update", "a:late"}));
    callLog().clear();
    // The frame spent inactive logs nothing beyond the disable. Coming back gives enable but no
    // second awake or start, since those run once in a component's life.
    o->setActive(false);
    frame();
    o->setActive(true);
    frame();
    EXPECT_EQ(callLog(), (std::vector<std::string>{"a:disable", "a:enable", "a:update", "a:late"}));
    callLog().clear();
    world.destroy(o);
    // The object is only marked here, so it and its component can still be read until the frame
    // below has run.
    EXPECT_TRUE(r->gameObject().destroyPending());
    frame();
    // An object waiting to be destroyed gets no update or late call in its last frame.
    EXPECT_EQ(callLog(), (std::vector<std::string>{"a:disable", "a:destroy"}));
}

TEST_F(FrameTest, StartsRunInCreationOrderAndChildrenFollowParents) {
    GameObject* p = world.createObject("p");
    // With the parent inactive, adding components to either object does not wake them. The labels
    // are therefore already set when awake runs on activation.
    p->setActive(false);
    GameObject* c = world.createObject("c", p);
    c->addComponent<Recorder>()->label = "child";
    p->addComponent<Recorder>()->label = "parent";
    callLog().clear();
    p->setActive(true);
    // Each object finishes awake and enable before its child begins. This follows the hierarchy,
    // unlike the starts below, which follow the order in which the components were created.
    EXPECT_EQ(callLog(), (std::vector<std::string>{"parent:awake", "parent:enable", "child:awake", "child:enable"}));
    callLog().clear();
    frame();
    // The child's component was created first, so it starts first.
    ASSERT_GE(callLog().size(), 2u);
    EXPECT_EQ(callLog()[0], "child:start");
    EXPECT_EQ(callLog()[1], "parent:start");
}

TEST_F(FrameTest, DestroyTakesEffectAtEndOfFrameAndRefsReadEmpty) {
    GameObject* o = world.createObject("o");
    Ref<GameObject> ref = o->ref();
    auto* r = o->addComponent<Recorder>();
    Ref<Recorder> cref(r);
    world.destroy(o);
    EXPECT_TRUE(ref.alive());
    frame();
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(cref.alive());
    // The slot is reused with a new generation: the old handle stays empty.
    GameObject* n = world.createObject("n");
    // Sharing the slot is what makes the next check meaningful: only the generation tells the old
    // handle from the new object.
    EXPECT_EQ(n->handle().slot, ref.handle().slot);
    EXPECT_FALSE(ref.alive());
}

TEST_F(FrameTest, DelayedDestroyCountsGameTime) {
    GameObject* o = world.createObject("o");
    Ref<GameObject> ref = o->ref();
    world.destroy(o, 0.5f);
    // 29 frames are about 0.483 s, just short of the delay. The 60 frames at time scale zero do
    // not count, and two more bring the total to about 0.517 s.
    frame(29);
    EXPECT_TRUE(ref.alive());
    world.setTimeScale(0);
    frame(60);
    EXPECT_TRUE(ref.alive());
    world.setTimeScale(1);
    frame(2);
    EXPECT_FALSE(ref.alive());
}

TEST_F(FrameTest, DestroyingAParentDestroysChildrenFirst) {
    GameObject* p = world.createObject("p");
    p->addComponent<Recorder>()->label = "p";
    GameObject* c = world.createObject("c", p);
    c->addComponent<Recorder>()->label = "c";
    frame();
    callLog().clear();
    world.destroy(p);
    frame();
    // Disabling goes from the parent down, while destroying goes from the child up, so a parent
    // still exists when its child's destroy step runs.
    EXPECT_EQ(callLog(), (std::vector<std::string>{"p:disable", "c:disable", "c:destroy", "p:destroy"}));
}

TEST_F(FrameTest, FindByTagAndPath) {
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B", a);
    b->setTag("Player");
    EXPECT_EQ(world.find("A/B"), b);
    EXPECT_EQ(world.findWithTag("Player"), b);
    // Only the parent is switched off, yet the child is no longer found by tag, because being
    // active depends on the parents too. Passing true includes inactive objects.
    a->setActive(false);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    EXPECT_EQ(world.findAllWithTag("Player", true).size(), 1u);
    // A changed tag counts at once, without a frame in between.
    b->setTag("Other");
    EXPECT_TRUE(world.findAllWithTag("Player", true).empty());
}

TEST_F(FrameTest, RealStepIsClampedAndScaled) {
    world.setTimeScale(0.5f);
    // A step of 1 s is first cut to 0.1 s and then scaled: 0.1 times 0.5 is 0.05. The unscaled
    // time shows the cut value, not the step passed in.
    world.frame(InputState{}, 1.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 0.05f);
}

} // namespace
} // namespace siren::test
