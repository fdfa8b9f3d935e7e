// Running scripts against a small host: the automation test scene on a plain World.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/EngineTypes.h"
#include "engine/automation/AutomationProbe.h"
#include "engine/automation/ConstRegistry.h"
#include "engine/automation/ScriptHost.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/prefs/PreferenceStore.h"

namespace siren::test {
namespace {

// Records what the driving input looked like in each frame.
class InputRecorder : public Component {
public:
    // A function-local list shared by all recorders, so it outlives the world that filled it. It
    // also outlives a test, which is why SetUp empties it.
    static std::vector<std::string>& frames() {
        static std::vector<std::string> f;
        return f;
    }
    void update() override {
        const Input& in = world().input();
        // Pressed is asked before held, so the frame in which the press arrives reads "P" even if
        // the action also counts as held. The axis is written in whole tenths: a steer of -0.5
        // becomes "-5".
        frames().push_back(std::string(in.pressed(Action::Siren) ? "P" : in.held(Action::Siren) ? "H" : "-") + ":" +
                           std::to_string(int(in.axis(Axis::Steer) * 10)));
    }
};

// The runner drives the game only through this interface. Each call is either carried out on a
// real World or merely counted, and the tests read those counters to see what a script caused.
class FakeHost : public ScriptHost {
public:
    explicit FakeHost(std::filesystem::path dataDir) : prefs(dataDir / "prefs.json") { build(); }

    World& world() override { return *world_; }
    // Each step is one frame of 1/60 s, the figure behind every conversion from seconds to frames
    // below. The flag goes up only when the count is exactly equal to quitAfterSteps, so a test
    // can lower it again and play on. Zero turns this off.
    void step(const InputState& input) override {
        ++steps;
        world_->frame(input, 1.0f / 60);
        if (quitAfterSteps && steps == quitAfterSteps) quitFlag = true;
    }
    bool quitRequested() const override { return quitFlag; }
    // Only counts the request and leaves quitFlag alone, so a quit asked for by the script stays
    // distinct from the game quitting on its own.
    void quit() override { ++quits; }
    // Builds a new world in place of the old one, so pointers to objects taken before a restart
    // must not be used after it. The preferences, the platform and the step count carry over.
    bool restart(std::string&) override {
        ++restarts;
        build();
        return true;
    }
    // Hands out the live member, so a test can fill in a provider between two runs.
    const ScriptProviders& providers() override { return p; }

    // The asset root, preferences and platform are set before the scene is loaded, so loading
    // already finds them. It returns void because ASSERT_TRUE can only be used in a function that
    // does. The recorder is added by hand after each load because it goes with the world it was
    // created in.
    void build() {
        world_ = std::make_unique<World>();
        world_->makeCurrent();
        world_->setAssetRoot(SIREN_TEST_DATA);
        world_->setPrefs(&prefs);
        world_->setPlatform(&platform);
        ASSERT_TRUE(world_->loadSceneNow("AutomationTest")) << world_->lastLoadError();
        world_->createObject("Recorder")->addComponent<InputRecorder>();
    }

    // The world is given pointers to the platform and the preferences. Both are declared before
    // world_, and members are destroyed in reverse order, so they outlive it.
    HeadlessPlatform platform;
    PreferenceStore prefs;
    ScriptProviders p;
    std::unique_ptr<World> world_;
    int steps = 0, quits = 0, restarts = 0;
    int quitAfterSteps = 0;
    bool quitFlag = false;
};

struct RunnerTest : ::testing::Test {
    std::filesystem::path dir;
    std::unique_ptr<FakeHost> host;
    std::ostringstream err;

    // Types are registered and the recorded frames cleared before the host is made, because its
    // constructor already loads the scene. The process id and test name in the directory keep
    // parallel runs apart, and anything left there is deleted first.
    void SetUp() override {
        registerEngineTypes();
        InputRecorder::frames().clear();
        dir = std::filesystem::temp_directory_path() /
              ("siren-runner-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        host = std::make_unique<FakeHost>(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Returns the runner's own result: 0 when the script passes, 1 when a command fails. Text that
    // does not parse gives 2 and also fails the test. Each call makes a new runner and empties
    // err, so messages belong to the latest run, while the world and the step count carry on from
    // the previous one.
    int run(const std::string& text) {
        Script s;
        std::string error;
        if (!parseScript(text, "t.script", s, error)) {
            ADD_FAILURE() << error;
            return 2;
        }
        err.str("");
        ScriptRunner runner(*host, err);
        return runner.run(s);
    }
    // Looked up again on each call, since a restart replaces the world. The scene must contain a
    // probe, because the result is dereferenced unchecked.
    AutomationProbe& probe() { return *host->world().findObjectOfType<AutomationProbe>(true); }
};

TEST_F(RunnerTest, ClicksRunBindingsOnlyOnActiveInteractableButtons) {
    // The bare name and the full path reach the same button, so the two clicks add up to "count
    // 2".
    EXPECT_EQ(run("click PlusButton\nclick Canvas/PlusButton\nexpect text Counter \"count 2\""), 0) << err.str();
    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c : {Case{"click LockedButton", "t.script:1: click: expected an interactable button"},
                          Case{"click CloseButton", "t.script:1: click: expected an active button, seen it inactive"},
                          Case{"click Counter", "expected a button on 'Canvas/Counter', seen none"},
                          Case{"click Twin", "the name 'Twin' is ambiguous: Left/Twin, Right/Twin"},
                          Case{"click Plus", "no object 'Plus' (similar: Canvas/PlusButton)"}}) {
        EXPECT_EQ(run(c.line), 1) << c.line;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // Still the 2 from the first script: none of the refused clicks ran a binding.
    EXPECT_EQ(probe().count, 2);
}

TEST_F(RunnerTest, KeyPressesForOneFrameAndHoldKeepsTheAxisOnlyForItsFrames) {
    ASSERT_EQ(run("key siren\nframes 2\nhold steer -0.5 0.05\nframes 1"), 0) << err.str();
    // The key command runs no frame itself; its press shows in the first of the two frames after
    // it. Holding for 0.05 s at 60 frames a second gives three frames of -5, and the last frame
    // shows the axis back at 0. That makes 2 + 3 + 1 = 6 entries.
    EXPECT_EQ(InputRecorder::frames(), (std::vector<std::string>{"P:0", "-:0", "-:-5", "-:-5", "-:-5", "-:0"}));
}

TEST_F(RunnerTest, FramesAdvanceOnlyThroughWaitFramesUntilAndHold) {
    ASSERT_EQ(run("click PlusButton\nexpect text Counter \"count 1\"\nmark\nwait 0.5\nframes 3"), 0) << err.str();
    // Waiting 0.5 s is 30 frames, plus the 3 asked for. The click, the expectation and the mark
    // add none.
    EXPECT_EQ(host->steps, 33);
    // until checks before each frame and gives up at its limit.
    EXPECT_EQ(run("until text Counter \"count 1\""), 0);
    // The text already matched, so until returned without running a frame.
    EXPECT_EQ(host->steps, 33);
    EXPECT_EQ(run("until text Counter \"count 5\" within 0.25"), 1);
    // The limit of 0.25 s allows 15 frames, and all of them are used before the command gives up.
    EXPECT_EQ(host->steps, 33 + 15);
    EXPECT_NE(err.str().find("t.script:1: until text: expected \"count 5\" within 0.25 s, seen \"count 1\""),
              std::string::npos)
        << err.str();
}

TEST_F(RunnerTest, UntilSeesASceneLoadAtTheEndOfTheFrame) {
    // The click only requests the next scene, so the old one is still current on the following
    // line. The load happens at the end of the first frame that until runs, well inside the six
    // frames that 0.1 s allows.
    ASSERT_EQ(run("click NextButton\nexpect scene AutomationTest\nuntil scene AutomationTest2 within 0.1\n"
                  "expect inactive PlusButton\nexpect near Crate 3 0 4 0.001"),
              0)
        << err.str();
    EXPECT_EQ(host->steps, 1);
}

TEST_F(RunnerTest, LogExpectationsLookAfterTheLastMark) {
    // "one" is logged before the mark and "two" after it, so the same kind of search first finds
    // the line, then must not, then finds the new one.
    ASSERT_EQ(run("call AutomationProbe logLine \"one\"\nexpect log \"probe: one\"\nmark\nexpect no log \"one\"\n"
                  "call AutomationProbe logLine \"two\"\nexpect log \"two\""),
              0)
        << err.str();
    // With no mark in the script, a line logged earlier in the same run counts, so the ban on it
    // fails and quotes the line.
    EXPECT_EQ(run("call AutomationProbe logLine \"three\"\nexpect no log \"three\""), 1);
    EXPECT_NE(err.str().find("expect no log: expected no log line containing \"three\", seen \"probe: three\""),
              std::string::npos)
        << err.str();
}

TEST_F(RunnerTest, EventExpectationsUseTheProviderAndTheMark) {
    // No event provider is set yet. That has to be reported as unavailable, not as an event that
    // did not happen.
    EXPECT_EQ(run("expect event \"A\""), 1);
    EXPECT_NE(err.str().find("expect event: not available: analytics"), std::string::npos) << err.str();

    std::vector<ScriptEvent> events;
    auto custom = [&](std::string id) {
        ScriptEvent e;
        // Sequence numbers run from 1 without gaps: the three custom events get 1 to 3 and the
        // progression event below takes 4.
        e.sequence = events.size() + 1;
        e.kind = ScriptEvent::Kind::Custom;
        e.id = std::move(id);
        events.push_back(e);
    };
    // Captures the local list by reference, so events added after this line are seen as well. The
    // provider may only be called while this test body is running.
    host->p.analyticsEvents = [&] { return events; };
    custom("Mode:LevelStart:1");
    custom("other");
    custom("Mode:LevelComplete:1");
    ScriptEvent prog;
    prog.sequence = 4;
    prog.kind = ScriptEvent::Kind::Progression;
    prog.fields = {"complete", "GamePlay", "Level", "1"};
    events.push_back(prog);
    // The listed events must occur in this order but need not be neighbours: "other", number 2,
    // lies between the matches at 1 and 3.
    EXPECT_EQ(run("expect events \"Mode:LevelStart:1\" \"Mode:LevelComplete:1\"\nexpect event prefix \"Mode:\"\n"
                  "expect progression complete GamePlay Level 1\nexpect no event \"Mode:LevelFail:1\""),
              0)
        << err.str();
    // In reverse order the first name matches at 3 and no LevelStart follows it, so the message
    // names that second entry as the one missing.
    EXPECT_EQ(run("expect events \"Mode:LevelComplete:1\" \"Mode:LevelStart:1\""), 1);
    EXPECT_NE(err.str().find("missing from \"Mode:LevelStart:1\""), std::string::npos) << err.str();
    // The mark comes after all four events, so "other" no longer counts although the provider
    // still returns it.
    EXPECT_EQ(run("mark\nexpect event \"other\""), 1);
    EXPECT_NE(err.str().find("seen no custom events"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, MissingSubsystemsFailAsNotAvailable) {
    // The host's providers are left at their defaults here. Every line is valid script text, so
    // the result is 1 for a failed command and not the 2 of a parse error.
    for (const char* line : {"autopilot on", "set ads fill 0.5", "expect ad banner shown", "ad close", "teleport Probe",
                             "expect opened \"https://x\"", "set const activeMode 2", "screenshot s.png",
                             "set clock 2026-01-01T00:00:00Z"}) {
        EXPECT_EQ(run(line), 1) << line;
        EXPECT_NE(err.str().find(": not available: "), std::string::npos) << line << " -> " << err.str();
    }
}

TEST_F(RunnerTest, TagNamesPickTheActiveObjectNearestThePlayer) {
    // Without a player vehicle, several tagged objects cannot be told apart.
    EXPECT_EQ(run("expect near tag:marker 10 0 5 0.01"), 1);
    EXPECT_NE(err.str().find("not available: player vehicle (to pick the nearest of 2 objects tagged 'marker'"),
              std::string::npos)
        << err.str();
    // The player is looked up in the current world on each call, so the provider would also hold
    // after a restart.
    host->p.playerVehicle = [this] { return host->world().find("Player"); };
    // The same tag names two different objects in turn. The nearest marker is first the one at
    // (10, 0, 5); once the player has been moved to the far one, it is the one at (80, 0, -40). A
    // tag that no object carries passes as inactive.
    EXPECT_EQ(run("expect near tag:marker 10 0 5 0.01\nteleport MarkerFar\nexpect near tag:marker 80 0 -40 0.01\n"
                  "expect inactive tag:nothing"),
              0)
        << err.str();
    // Facing the marker's forward, kept level.
    GameObject* player = host->world().find("Player");
    // Turned 90 degrees and tilted by 30, the marker's own forward has an x of about 0.87 and a y
    // of size 0.5. The player must end up with (1, 0, 0), so the turn is taken over and the tilt
    // dropped.
    host->world().find("Markers/MarkerNear")->setRotation(eulerDegrees(Vec3(30, 90, 0)));
    ASSERT_EQ(run("teleport MarkerNear"), 0) << err.str();
    Vec3 f = player->forward();
    EXPECT_NEAR(f.x, 1, 1e-4);
    EXPECT_NEAR(f.y, 0, 1e-4);
}

TEST_F(RunnerTest, PrefsKeepIntsAndTextsApartAndAreSaved) {
    // Quotes decide the kind: a bare 42 is stored as an integer, "42" as text.
    ASSERT_EQ(run("set pref coins 42\nset pref name \"42\"\nexpect pref coins 42\nexpect pref name \"42\"\n"
                  "expect pref other absent"),
              0)
        << err.str();
    // A second store reads the file from disk, which shows that the run saved the values and did
    // not just keep them in memory.
    PreferenceStore reread(dir / "prefs.json");
    reread.load();
    EXPECT_EQ(reread.getInt("coins"), 42);
    EXPECT_EQ(reread.getString("name"), "42");
    // A bare 42 does not match the text "42", and the message keeps the quotes so that the two can
    // be told apart.
    EXPECT_EQ(run("expect pref name 42"), 1);
    EXPECT_NE(err.str().find("expected 42, seen \"42\""), std::string::npos) << err.str();
    EXPECT_EQ(run("expect pref coins absent"), 1);
}

TEST_F(RunnerTest, ConstsFieldsAndCallsCompareTextForms) {
    int32_t level = 1;
    bool done = false;
    ConstRegistry consts;
    // The registry is given the address of the variable, and set const writes straight through it,
    // as the checks on level and done show. The variables and the registry must therefore outlive
    // the runs.
    consts.addInt("activeLevel", &level);
    consts.addBool("done", &done);
    host->p.consts = &consts;
    // The sum of 0.1 and 0.2 has to read as plain 0.3 in its text form. The label field refers to
    // another object and is compared by that object's path.
    ASSERT_EQ(run("set const activeLevel 4\nset const done true\nexpect const activeLevel 4\nexpect const done true\n"
                  "call AutomationProbe addAmount 0.1\ncall AutomationProbe addAmount 0.2\n"
                  "expect field AutomationProbe.amount 0.3\nexpect field AutomationProbe.label Canvas/Counter"),
              0)
        << err.str();
    EXPECT_EQ(level, 4);
    EXPECT_TRUE(done);
    struct Case {
        const char* line;
        const char* message;
    };
    // All of these parse and fail only when run. The last one sees 0 because the calls above
    // changed the amount and not the count.
    for (const Case& c : {Case{"set const activeLevel high", "'high' is not a whole number"},
                          Case{"expect const nothing 1", "no shared value 'nothing' (known: activeLevel, done)"},
                          Case{"call AutomationProbe setCount", "setCount takes one integer argument, got 0"},
                          Case{"call AutomationProbe setFlag 1", "setFlag takes a boolean, got '1'"},
                          Case{"call AutomationProbe jump", "has no operation 'jump' (operations: increment"},
                          Case{"call Slider setValue 1", "Slider has no operation 'setValue' (operations: none)"},
                          Case{"call Timer start", "no component type 'Timer'"},
                          Case{"call Button click", "5 components Button: Canvas/PlusButton"},
                          Case{"expect field Text.text \"x\"", "components Text"},
                          Case{"expect field AutomationProbe.count 3", "expected 3, seen 0"}}) {
        EXPECT_EQ(run(c.line), 1) << c.line;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.line << " -> " << err.str();
    }
}

TEST_F(RunnerTest, OneComponentIsTheOnlyOneOnAnActiveObjectAndPathAtTypeNamesAnyOther) {
    // A second probe on an inactive object (a parked car's siren beside the player's).
    GameObject* parked = host->world().createObject("Parked");
    parked->addComponent<AutomationProbe>();
    parked->setActive(false);
    // The bare type name resolves to the one probe on an active object, so increment gives it 1.
    // The path form reaches the inactive probe and sets 7 there, and the later lines check that
    // neither call touched the other component.
    ASSERT_EQ(run("call AutomationProbe increment\nexpect field AutomationProbe.count 1\n"
                  "call Parked@AutomationProbe setCount 7\nexpect field Parked@AutomationProbe.count 7\n"
                  "expect field /Probe@AutomationProbe.count 1\nexpect text Probe@AutomationProbe.label \"count 1\"\n"
                  "expect field AutomationProbe.count 1"),
              0)
        << err.str();
    EXPECT_EQ(probe().count, 1);
    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c : {Case{"call Nowhere@AutomationProbe increment", "no object 'Nowhere'"},
                          Case{"call Canvas@AutomationProbe increment", "no AutomationProbe on 'Canvas'"},
                          Case{"call Parked@Nothing increment", "no component type 'Nothing'"},
                          Case{"expect field Parked@AutomationProbe.nothing 1", "has no field 'nothing'"}}) {
        EXPECT_EQ(run(c.line), 1) << c.line;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.line << " -> " << err.str();
    }
    // Two on active objects are ambiguous again, and the message says how to name one.
    parked->setActive(true);
    EXPECT_EQ(run("call AutomationProbe increment"), 1);
    EXPECT_NE(err.str().find("2 components AutomationProbe: Probe, Parked (2 on active objects; name one with "
                             "PATH@AutomationProbe)"),
              std::string::npos)
        << err.str();
}

TEST_F(RunnerTest, ClockCommandsMoveTheHeadlessClock) {
    // The provider and the world share one platform object, so what a script changes can be read
    // back from it directly.
    host->p.headless = &host->platform;
    ASSERT_EQ(run("set clock 2026-12-24T09:00:00Z\nadvance clock 1h30m"), 0) << err.str();
    // 09:00 plus 1 h 30 min is 10:30. The comparison is exact, and no frame runs in between.
    auto expected = std::chrono::sys_days{std::chrono::year{2026} / 12 / 24} + std::chrono::hours(10) +
                    std::chrono::minutes(30);
    EXPECT_EQ(host->platform.now(), expected);
    ASSERT_EQ(run("set net offline"), 0);
    EXPECT_EQ(host->platform.internetReachability(), Reachability::NotReachable);
}

TEST_F(RunnerTest, QuitEndsTheScriptAndAGameQuittingEarlyIsAFailure) {
    // The second line would fail if it were reached, so a result of 0 proves that quit ended the
    // script.
    EXPECT_EQ(run("quit\nexpect scene Nowhere"), 0) << err.str();
    EXPECT_EQ(host->quits, 1);
    host->quitAfterSteps = 2;
    EXPECT_EQ(run("frames 5"), 0) << err.str(); // the last command: the run just ends
    EXPECT_EQ(host->steps, 2);
    // The flag is lowered so that the next run can start. The count goes on from 2, so a limit of
    // 4 lets two more frames through before the game quits with one command still to come.
    host->quitFlag = false;
    host->quitAfterSteps = 4;
    EXPECT_EQ(run("frames 5\nexpect scene AutomationTest"), 1);
    EXPECT_NE(err.str().find("t.script:1: frames: the game quit on its own during this command, with 1 command(s)"),
              std::string::npos)
        << err.str();
}

TEST_F(RunnerTest, RestartStartsANewLogWindow) {
    // There is no mark in this script: the restart alone hides the line logged before it. The
    // counter, raised to 1 by the click, is back at 0 in the new world.
    ASSERT_EQ(run("call AutomationProbe logLine \"old\"\nclick PlusButton\nrestart\nexpect no log \"old\"\n"
                  "expect text Counter \"count 0\""),
              0)
        << err.str();
    EXPECT_EQ(host->restarts, 1);
}

TEST_F(RunnerTest, DumpWritesEveryObjectWithFieldsAndVelocities) {
    // Returns nothing for all objects but the player, and the dump then leaves the velocity entry
    // out, as checked further down.
    host->p.velocityOf = [](const GameObject& o) -> std::optional<Vec3> {
        if (o.name() == "Player") return Vec3(1, 2, 3);
        return std::nullopt;
    };
    std::string file = (dir / "dump.json").string();
    // The script text escapes the inner quotes, and the dump has to escape them again for its own
    // format. The file name is quoted because a temporary path may contain spaces.
    ASSERT_EQ(run("call AutomationProbe setText \"quote \\\" here\"\ndump \"" + file + "\""), 0) << err.str();
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    for (const char* part : {"\"scene\": \"AutomationTest\"", "\"path\": \"Canvas/Panel/CloseButton\"",
                             "\"active\": false", "\"text\": \"quote \\\" here\"", "\"label\": \"Canvas/Counter\"",
                             "\"velocity\": [1, 2, 3]", "\"position\": [80, 0, -40]", "\"tag\": \"marker\""})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // Searches again from one character past the first match, so finding nothing means that there
    // is exactly one entry.
    EXPECT_EQ(text.find("\"velocity\"", text.find("\"velocity\"") + 1), std::string::npos); // only the player
    EXPECT_EQ(run("dump /nonexistent/dir/d.json"), 1);
    EXPECT_NE(err.str().find("cannot write '/nonexistent/dir/d.json'"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, ScriptThatDoesNotParseRunsNothing) {
    std::string file = (dir / "bad.script").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(file) << "click PlusButton\nfrobnicate\n";
    EXPECT_EQ(runScriptFile(file, *host, err), 2);
    EXPECT_NE(err.str().find(file + ":2: unknown command 'frobnicate'"), std::string::npos) << err.str();
    // The first line is valid and would have raised the count to 1. Zero shows that the whole file
    // is parsed before any command runs.
    EXPECT_EQ(probe().count, 0);
    EXPECT_EQ(host->steps, 0);
}

} // namespace
} // namespace siren::test
