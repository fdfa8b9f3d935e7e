#pragma once
// Content checks for the mission levels, run when the gameplay scene starts: a broken level is
// named with the object at fault instead of leaving the player stuck in it.
//
// A level is wrong when it has
// - no "end" or "FUEL" point (nothing would ever complete it),
// - a "next" point without nextDestination, or an "end"/"FUEL"/"next" point without its cut scene,
//   or a "start" point without the stage it opens,
// - a waiting passenger without the point it sends the player to,
// - numbered checkpoints ("cp") that do not run 1, 2, ... n without a gap or a repeat.
// Inactive objects count: a level holds most of its points inactive until they are reached.
#include <string>
#include <vector>

namespace siren {

class GameObject;
class LevelManager;

// Every problem of one level object, each naming the level and the object; empty when it is sound.
std::vector<std::string> checkMissionLevel(const GameObject& level);

// Checks every level object of both modes; logs each problem as an error and returns how many.
int reportMissionProblems(const LevelManager& levels);

} // namespace siren
