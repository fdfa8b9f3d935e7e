/*
 * Walks the objects under each mission level and turns broken links, missing goals and bad
 * checkpoint numbers into messages. reportMissionProblems goes through both level lists, has
 * checkMissionLevel collect the messages for each level, then logs and counts them. Nothing in the
 * levels is changed, and one fault does not stop the search for others, so a single run can list
 * several per level.
 */
#include "game/gameplay/MissionChecks.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/actors/Civilian.h"
#include "game/gameplay/DestinationPoint.h"
#include "game/gameplay/LevelManager.h"

namespace siren {

namespace {

// The number a checkpoint counts as: the scene's value, else what setCPNum would make of the name
// (a 9-character prefix, then the zero-based number).
int checkpointNumber(const DestinationPoint& p) {
    // A positive number set in the scene wins, whatever the object is called.
    if (p.checkPointNum > 0) return p.checkPointNum;
    const std::string& name = p.gameObject().name();
    if (name.size() <= 9) return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(name.data() + 9, name.data() + name.size(), n);
    // The whole rest of the name must be digits: "cp_point_0" gives 1, while "cp_point_0b" or a
    // number too large for an int gives 0, which the caller reports as unnumbered.
    if (ec != std::errc() || end != name.data() + name.size()) return 0;
    return n + 1;
}

} // namespace

std::vector<std::string> checkMissionLevel(const GameObject& level) {
    std::vector<std::string> problems;
    const std::string where = "level '" + level.name() + "': ";
    auto problem = [&](const GameObject& o, const std::string& what) {
        problems.push_back(where + "object '" + o.path() + "' " + what);
    };

    std::vector<DestinationPoint*> points;
    level.getComponentsInChildren<DestinationPoint>(points, true);
    bool hasGoal = false;
    std::map<int, const GameObject*> checkpoints;
    for (const DestinationPoint* p : points) {
        const GameObject& o = p->gameObject();
        const std::string& tag = o.tag();
        if (tag == "end" || tag == "FUEL") hasGoal = true;
        // A "next" point is tested here and again below, so one that lacks both links yields two
        // messages. It does not count as a goal, since it only leads on to another point.
        if (tag == "next" && !p->nextDestination.get()) problem(o, "is a \"next\" point without a nextDestination");
        if ((tag == "end" || tag == "FUEL" || tag == "next") && !p->nextScene.get())
            problem(o, "is a \"" + tag + "\" point without a cut scene (nextScene)");
        if (tag == "start" && !p->nextScene.get()) problem(o, "is a \"start\" point without the stage it opens (nextScene)");
        if (tag == "cp") {
            int n = checkpointNumber(*p);
            if (n <= 0) {
                // An unnumbered checkpoint stays out of the map, so it can also show up below as a
                // gap.
                problem(o, "is a checkpoint without a number (checkPointNum, or a name of 9 letters and a number)");
            } else if (auto [it, added] = checkpoints.emplace(n, &o); !added) {
                // emplace keeps the first holder of a number, which lets the message name both
                // objects.
                problem(o, "repeats checkpoint number " + std::to_string(n) + " of '" + it->second->path() + "'");
            }
        }
    }
    if (!hasGoal) problems.push_back(where + "has no \"end\" or \"FUEL\" point: it can never be completed");

    int expected = 1;
    for (const auto& [n, o] : checkpoints) {
        // The map is sorted by number, so the first mismatch is the lowest gap: 1, 2, 4, 6 reports
        // 4 with 3 missing and stops, because every later number would be off as well. A level
        // without checkpoints passes.
        if (n != expected) {
            problem(*o, "is checkpoint " + std::to_string(n) + " but checkpoint " + std::to_string(expected) +
                            " is missing (numbering has a gap)");
            break;
        }
        ++expected;
    }

    std::vector<Civilian*> people;
    level.getComponentsInChildren<Civilian>(people, true);
    for (const Civilian* c : people) {
        if (c->gameObject().compareTag("passenger") && !c->passengerDest.get())
            problem(c->gameObject(), "is a passenger without a passengerDest");
    }
    return problems;
}

int reportMissionProblems(const LevelManager& lm) {
    int count = 0;
    auto run = [&](const std::vector<Ref<GameObject>>& list, const char* field) {
        for (size_t i = 0; i < list.size(); ++i) {
            const GameObject* level = list[i].get();
            // An empty entry counts as one problem and is skipped, as there is no object to check.
            // Entry 0 is level 1, hence the i + 1 in the message.
            if (!level) {
                Log::error("LevelManager '" + lm.gameObject().path() + "': field '" + field + "' entry " +
                           std::to_string(i) + " (level " + std::to_string(i + 1) + ") is empty");
                ++count;
                continue;
            }
            for (const std::string& p : checkMissionLevel(*level)) {
                Log::error(p);
                ++count;
            }
        }
    };
    run(lm.levels, "levels");
    run(lm.levels2, "levels2");
    return count;
}

} // namespace siren
