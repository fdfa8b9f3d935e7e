// The sixteen mission templates and the free-mode content: each loads, passes the content checks,
// has its starting point and a goal on the city's landmarks; and the checks themselves catch the
// faults they are there for, naming the level and the object.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneLoader.h"
#include "game/actors/Civilian.h"
#include "game/gameplay/DestinationPoint.h"
#include "game/gameplay/GameplayFixture.h"
#include "game/gameplay/MissionChecks.h"
#include "game/gameplay/PlaceAtLandmark.h"

namespace siren::test {
namespace {

// Spawns content templates by name and inspects the object trees that come out; no test here loads
// a scene or steps a frame. The mission tests walk the names from missionNames, turn each into a
// level with spawn, and look at its parts through component searches or the flat list that collect
// makes. The last test works the other way round: it builds small levels by hand, each with one
// fault, and passes them to checkMissionLevel, the function the real missions must get through
// with an empty list. SetUp sets the asset root, so it is in place before any test spawns a
// template.
struct MissionContentTest : GameplayFixture {
    void SetUp() override {
        GameplayFixture::SetUp();
        world->setAssetRoot(SIREN_ASSETS);
    }
    // A failed spawn is recorded here but null is still returned, since an ASSERT cannot be used
    // in a function that returns a value. Callers have to test the pointer before using it.
    GameObject* spawn(const std::string& name) {
        GameObject* o = world->instantiate(name, Vec3(0), Quat(1, 0, 0, 0));
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    static std::vector<std::string> missionNames() {
        std::vector<std::string> out;
        for (const char* mode : {"P", "A"})
            for (int n = 1; n <= 8; ++n) out.push_back(std::string("Mission") + mode + std::to_string(n));
        return out;
    }
};

// Depth first, each parent before its children. It appends without clearing `out`, skips empty
// child slots and does not look at the active flag, so the parts of a waiting level are listed
// too.
void collect(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (auto& c : o.children())
        if (c) collect(*c, out);
}

TEST_F(MissionContentTest, EveryMissionPassesTheChecksAndStandsOnKnownLandmarks) {
    std::string mapText, error;
    // Read once for all missions. The test ends here on failure, because every landmark lookup
    // below searches this text.
    ASSERT_TRUE(readAssetFile(std::filesystem::path(SIREN_ASSETS) / "city" / "city.map", mapText, error)) << error;
    for (const std::string& name : missionNames()) {
        SCOPED_TRACE(name);
        GameObject* level = spawn(name);
        // spawn has already recorded the failure, so the remaining missions still get their turn.
        if (!level) continue;
        EXPECT_FALSE(level->activeSelf()) << "a level waits, inactive, until level setup picks it";
        // Comparing with an empty list, rather than testing for emptiness, prints the problems
        // themselves when it fails.
        EXPECT_EQ(checkMissionLevel(*level), std::vector<std::string>{});
        // The starting point level setup is told about.
        GameObject* start = world->find(name + "/Start" + name.substr(7));
        // Cutting the seven letters of "Mission" leaves the suffix: MissionP3 is expected to hold
        // MissionP3/StartP3.
        ASSERT_NE(start, nullptr);
        ASSERT_NE(start->getComponent<PlaceAtLandmark>(), nullptr);
        std::vector<GameObject*> all;
        collect(*level, all);
        for (GameObject* o : all) {
            if (auto* p = o->getComponent<PlaceAtLandmark>()) {
                // The leading space and the newline tie the name to the end of a map line: "Bank"
                // matches a line ending in " Bank", but not " Bankside" or " Westbank".
                EXPECT_NE(mapText.find(" " + p->landmark + "\n"), std::string::npos)
                    << o->path() << " names landmark '" << p->landmark << "'";
            }
        }
        // Cut scenes draw through their own camera, above the chase camera.
        for (GameObject* o : all) {
            auto* d = o->getComponent<DestinationPoint>();
            // Points without a cut scene and those tagged "start" are left out of the camera rule.
            if (d && d->nextScene.get() && !o->compareTag("start")) {
                std::vector<Camera*> cams;
                d->nextScene->getComponentsInChildren<Camera>(cams, true);
                ASSERT_EQ(cams.size(), 1u) << o->path();
                EXPECT_GT(cams[0]->depth, 0);
            }
        }
    }
}

TEST_F(MissionContentTest, PassengersRideInTheLevelsWhoseObjectiveHasThem) {
    // Mode 1 levels 1, 5, 7 and 8 pick up prisoners; mode 2 levels 1, 5, 7 and 8 the agent.
    const std::map<std::string, int> riders = {{"MissionP1", 3}, {"MissionP5", 2}, {"MissionP7", 1}, {"MissionP8", 3},
                                               {"MissionA1", 1}, {"MissionA5", 1}, {"MissionA7", 1}, {"MissionA8", 1}};
    for (const std::string& name : missionNames()) {
        GameObject* level = spawn(name);
        if (!level) continue;
        std::vector<Civilian*> people;
        // The level itself is inactive, so the search passes true to take in inactive objects.
        level->getComponentsInChildren<Civilian>(people, true);
        auto it = riders.find(name);
        // A mission absent from the table must have no riders at all, so a stray one in MissionP2
        // fails as well.
        EXPECT_EQ(int(people.size()), it == riders.end() ? 0 : it->second) << name;
        for (Civilian* c : people) EXPECT_TRUE(c->gameObject().compareTag("passenger")) << name;
    }
}

TEST_F(MissionContentTest, FreeModeContentHasMarkersOfEveryKindAndAFreeDestination) {
    GameObject* root = spawn("FreeModeContent");
    ASSERT_NE(root, nullptr);
    for (const char* group : {"FuelMarkers", "PizzaMarkers", "DeliveryMarkers"}) {
        GameObject* g = world->find(std::string("FreeModeContent/") + group);
        ASSERT_NE(g, nullptr) << group;
        // Only direct children of the group count towards the three.
        EXPECT_GE(g->children().size(), 3u) << group;
    }
    GameObject* dest = world->find("FreeModeContent/RandomDestination");
    ASSERT_NE(dest, nullptr);
    EXPECT_TRUE(dest->compareTag("free"));
    EXPECT_FALSE(dest->activeSelf()) << "only its copies are in play";
    EXPECT_NE(dest->getComponent<DestinationPoint>(), nullptr);
}

// ---- the checks on faulty content ----

TEST_F(MissionContentTest, ChecksNameTheLevelAndTheObjectAtFault) {
    // Each case plants a single fault in an otherwise acceptable level, and all its substrings
    // must appear in the same message.
    struct Case {
        const char* what;
        std::function<void(GameObject& level)> build;
        std::vector<std::string> expected; // substrings of the one problem expected
    };
    // Returns the component so that a case can set just the fields it needs; the rest keep their
    // defaults.
    auto point = [this](GameObject& level, const char* name, const char* tag) {
        GameObject* o = world->createObject(name);
        o->setParent(&level);
        o->setTag(tag);
        return o->addComponent<DestinationPoint>();
    };
    // A bare object is enough to stand as a cut scene here: the checks exercised below do not ask
    // it for a camera.
    auto cut = [this](GameObject& level) {
        GameObject* o = world->createObject("Cut");
        o->setParent(&level);
        return o->ref();
    };
    // Either goal tag satisfies the first check, which is why the lone "FUEL" point in the third
    // case is reported only for its cut scene.
    const Case cases[] = {
        {"no goal", [&](GameObject& l) { point(l, "Cp", "cp")->checkPointNum = 1; },
         {"level 'Lvl'", "no \"end\" or \"FUEL\" point"}},
        {"next without destination",
         [&](GameObject& l) {
             // The end point is complete, so the one problem left is Pick's.
             point(l, "End", "end")->nextScene = cut(l);
             point(l, "Pick", "next")->nextScene = cut(l);
         },
         {"level 'Lvl'", "'Lvl/Pick'", "without a nextDestination"}},
        {"end without cut scene", [&](GameObject& l) { point(l, "Goal", "FUEL"); },
         {"level 'Lvl'", "'Lvl/Goal'", "without a cut scene"}},
        {"gap in the checkpoints",
         [&](GameObject& l) {
             // Numbers 1, 2 and 4 are set explicitly; the point after the hole is the one named.
             point(l, "End", "end")->nextScene = cut(l);
             point(l, "Cpoint_A_0", "cp")->checkPointNum = 1;
             point(l, "Cpoint_A_1", "cp")->checkPointNum = 2;
             point(l, "Cpoint_A_3", "cp")->checkPointNum = 4;
         },
         {"level 'Lvl'", "'Lvl/Cpoint_A_3'", "checkpoint 3 is missing"}},
        {"numbers from the names (a 9-letter prefix)",
         [&](GameObject& l) {
             point(l, "End", "end")->nextScene = cut(l);
             // With checkPointNum left alone, the number is the name's trailing digit plus one:
             // CheckPnt_0 is checkpoint 1 and CheckPnt_2 is 3, leaving 2 missing.
             point(l, "CheckPnt_0", "cp");
             point(l, "CheckPnt_2", "cp");
         },
         {"'Lvl/CheckPnt_2'", "checkpoint 3 but checkpoint 2 is missing"}},
        {"a repeated checkpoint",
         [&](GameObject& l) {
             point(l, "End", "end")->nextScene = cut(l);
             point(l, "A", "cp")->checkPointNum = 1;
             // The later of the two points is blamed, not the first to use the number.
             point(l, "B", "cp")->checkPointNum = 1;
         },
         {"'Lvl/B'", "repeats checkpoint number 1"}},
        {"a passenger going nowhere",
         [&](GameObject& l) {
             point(l, "End", "end")->nextScene = cut(l);
             GameObject* o = world->createObject("Rider");
             o->setParent(&l);
             o->setTag("passenger");
             o->addComponent<Civilian>();
         },
         {"'Lvl/Rider'", "without a passengerDest"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Levels of earlier cases stay in the world under the same name, so this one is reached by
        // pointer, never by a lookup.
        GameObject* level = world->createObject("Lvl");
        level->setActive(false); // inactive content is checked too
        c.build(*level);
        std::vector<std::string> problems = checkMissionLevel(*level);
        // Exactly one: an extra problem would mean a check fires on content the case did not
        // break. It also guards the index into the list below.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
        for (const std::string& part : c.expected) EXPECT_NE(problems[0].find(part), std::string::npos) << problems[0];
    }
}

} // namespace
} // namespace siren::test
