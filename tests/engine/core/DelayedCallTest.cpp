// Delayed calls by name and waiting routines.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Recorder.h"

namespace siren::test {
namespace {

struct DelayTest : ::testing::Test {
    World world;
    void SetUp() override {
        // The call log is shared by the whole process, so lines from an earlier test have to be
        // cleared.
        registerTestTypes();
        callLog().clear();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(InputState{}, 1.0f / 60);
    }
    Recorder* make(const char* label) {
        // The label is set only after the component has been added, so whatever the component logs
        // while being added does not carry it yet.
        auto* r = world.createObject(label)->addComponent<Recorder>();
        r->label = label;
        return r;
    }
};

TEST_F(DelayTest, DueCallsRunByTimeThenSchedulingOrder) {
    auto* a = make("a");
    auto* b = make("b");
    // Gets the start calls out of the way, so that the log cleared next covers only the frames
    // under test.
    frames(1);
    callLog().clear();
    // b is scheduled before a for the same moment although a was created first, so only scheduling
    // order can put b ahead. The call for 0.25 s, made last, still comes first.
    b->invoke("tick", 0.5f);
    a->invoke("tick", 0.5f);
    a->invoke("tick", 0.25f);
    frames(40);
    std::vector<std::string> ticks;
    for (auto& l : callLog())
        if (l.find(":tick") != std::string::npos) ticks.push_back(l);
    EXPECT_EQ(ticks, (std::vector<std::string>{"a:tick", "b:tick", "a:tick"}));
}

TEST_F(DelayTest, RunsWhenDeactivatedEndsWhenDestroyed) {
    auto* a = make("a");
    auto* b = make("b");
    a->invoke("tick", 0.1f);
    b->invoke("tick", 0.1f);
    // Deactivation leaves a pending call in place, while destruction drops it. b is gone once a
    // frame has run, so only a may be read afterwards.
    a->gameObject().setActive(false);
    world.destroy(&b->gameObject());
    frames(20);
    EXPECT_EQ(a->counter, 1);
}

TEST_F(DelayTest, StandsStillWhileTimeScaleIsZero) {
    auto* a = make("a");
    a->invoke("tick", 1.0f);
    frames(30);
    world.setTimeScale(0);
    frames(600);
    EXPECT_EQ(a->counter, 0);
    world.setTimeScale(1);
    // 30 + 31 frames make about 1.017 s of game time, one frame past the due time to allow for
    // rounding. The 600 frames in between add nothing.
    frames(31);
    EXPECT_EQ(a->counter, 1);
}

TEST_F(DelayTest, RepeatingAndCancel) {
    auto* a = make("a");
    a->invokeRepeating("tick", 2.0f, 1.0f);
    // 121 frames reach just past 2 s, the first call. The next 180 pass 3, 4 and 5 s and bring the
    // count to 4.
    frames(60 * 2 + 1);
    EXPECT_EQ(a->counter, 1);
    frames(60 * 3);
    EXPECT_EQ(a->counter, 4);
    EXPECT_TRUE(a->isInvoking("tick"));
    a->cancelInvoke("tick");
    frames(300);
    EXPECT_EQ(a->counter, 4);
}

TEST_F(DelayTest, UnknownOperationIsAnErrorNotACrash) {
    LogCapture log;
    auto* a = make("a");
    a->invoke("nope", 0);
    // An operation that exists but needs an argument is reported like an unknown name. Each call
    // gives one error, and the second frame does not repeat it.
    a->invoke("add", 0); // needs an argument
    frames(2);
    EXPECT_EQ(log.count("has no operation without arguments"), 2);
}

// Schedules itself again from inside the call. If a call added this way ran in the same frame, the
// frame would not end until the cap tested below stopped it.
class ChainCaller : public Component {
public:
    int calls = 0;
    void again() {
        ++calls;
        invoke("again", 0);
    }
    static void describe(Describe<ChainCaller>& d) { d.op("again", &ChainCaller::again); }
};

TEST_F(DelayTest, AZeroDelayChainRunsOncePerFrame) {
    auto* c = world.createObject("c")->addComponent<ChainCaller>();
    c->invoke("again", 0);
    frames(5);
    EXPECT_EQ(c->calls, 5);
}

// Cancels the very call that is being run, so the repeat must not be put back once the call
// returns. In the 60 frames below it would otherwise come due about ten times.
class SelfCanceller : public Component {
public:
    int calls = 0;
    void once() {
        ++calls;
        cancelInvoke("once");
    }
    static void describe(Describe<SelfCanceller>& d) { d.op("once", &SelfCanceller::once); }
};

TEST_F(DelayTest, ARepeatingCallCanCancelItselfFromInside) {
    auto* c = world.createObject("c")->addComponent<SelfCanceller>();
    c->invokeRepeating("once", 0.1f, 0.1f);
    frames(60);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->isInvoking("once"));
}

TEST_F(DelayTest, MoreCallsDueThanTheCapRunTheCapThisFrameAndTheRestNextFrameWithOneError) {
    auto* a = make("a");
    const int extra = 5;
    // All these calls are due at once, five more than one frame may run. The surplus is kept for
    // the next frame, which stays under the cap and so logs no second error.
    for (int k = 0; k < World::kMaxInvokesPerFrame + extra; ++k) a->invoke("tick", 0);
    LogCapture log;
    frames(1);
    EXPECT_EQ(a->counter, World::kMaxInvokesPerFrame);
    EXPECT_EQ(log.count("a runaway chain"), 1);
    EXPECT_EQ(log.count("'tick'"), 1) << "names the call";
    frames(1);
    EXPECT_EQ(a->counter, World::kMaxInvokesPerFrame + extra);
    EXPECT_EQ(log.count("a runaway chain"), 1);
}

class Typist : public Component {
public:
    std::string text;
    bool doneFlag = false;
    // The text is taken by value because a coroutine keeps its parameters across waits, and a
    // reference to a temporary would dangle after the first one. The wait also follows the last
    // letter, so doneFlag is set one full wait after the text is complete.
    Routine type(std::string s, float speed) {
        for (char ch : s) {
            text += ch;
            co_await waitSeconds(speed);
        }
        doneFlag = true;
    }
    Routine realWait() {
        co_await waitRealSeconds(1.0);
        doneFlag = true;
    }
    Routine frameByFrame() {
        for (int k = 0; k < 3; ++k) {
            text += 'x';
            co_await nextFrame();
        }
    }
    Routine selfStopping() {
        text += "a";
        co_await nextFrame();
        // Stopping takes hold at the next wait: the code runs on, adds "b", and is not resumed
        // after that.
        gameObject().setActive(false); // stops this very routine
        text += "b";
        co_await nextFrame();
        text += "never";
    }
};

TEST_F(DelayTest, RoutineRunsToFirstWaitAtOnceThenByGameTime) {
    auto* t = world.createObject("t")->addComponent<Typist>();
    frames(1);
    t->startRoutine(t->type("abc", 0.125f));
    EXPECT_EQ(t->text, "a");
    // One wait of 0.125 s has passed, so only the second letter is added.
    frames(8); // 0.133 s
    EXPECT_EQ(t->text, "ab");
    world.setTimeScale(0);
    frames(100);
    EXPECT_EQ(t->text, "ab");
    world.setTimeScale(1);
    // 18 frames of game time, 0.3 s, are enough for the third letter but not for the wait after
    // it, which ends near 0.375 s. Eight more frames go past that.
    frames(10);
    EXPECT_EQ(t->text, "abc");
    EXPECT_FALSE(t->doneFlag);
    frames(8);
    EXPECT_TRUE(t->doneFlag);
    EXPECT_EQ(t->runningRoutines(), 0u);
}

TEST_F(DelayTest, RealTimeWaitIgnoresTimeScale) {
    auto* t = world.createObject("t")->addComponent<Typist>();
    frames(1);
    world.setTimeScale(0);
    t->startRoutine(t->realWait());
    // Real time is the sum of the steps passed to frame, not a wall clock. 59 frames stay just
    // under 1 s, and 61 go just over it.
    frames(59);
    EXPECT_FALSE(t->doneFlag);
    frames(2);
    EXPECT_TRUE(t->doneFlag);
}

TEST_F(DelayTest, NextFrameWaitsExactlyOneFrame) {
    auto* t = world.createObject("t")->addComponent<Typist>();
    frames(1);
    t->startRoutine(t->frameByFrame());
    EXPECT_EQ(t->text, "x");
    frames(1);
    EXPECT_EQ(t->text, "xx");
    frames(1);
    EXPECT_EQ(t->text, "xxx");
}

TEST_F(DelayTest, DeactivationStopsRoutinesEvenFromInside) {
    auto* t = world.createObject("t")->addComponent<Typist>();
    frames(1);
    // The first part runs at once and the second in the next frame. The remaining frames would add
    // the last word if the routine were still alive.
    t->startRoutine(t->selfStopping());
    frames(5);
    EXPECT_EQ(t->text, "ab");
    EXPECT_EQ(t->runningRoutines(), 0u);
}

} // namespace
} // namespace siren::test
