#pragma once
// The engine systems the game runs with (physics, SDK event queues, ...), added to each new World.
namespace siren {

class World;
struct RuntimeOptions;

void installGameSystems(World& world, const RuntimeOptions& options);

} // namespace siren
