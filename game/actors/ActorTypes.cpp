// The city actors' component types.
#include "engine/core/TypeInfo.h"
#include "game/actors/Civilian.h"
#include "game/actors/LoadPassenger.h"
#include "game/actors/PizzaGuy.h"
#include "game/actors/StraightTraffic.h"
#include "game/actors/Traffic.h"

namespace siren {

void registerActorTypes() {
    TypeRegistry::add<Civilian>("Civilian");
    TypeRegistry::add<LoadPassenger>("LoadPassenger");
    TypeRegistry::add<PizzaGuy>("PizzaGuy");
    TypeRegistry::add<StraightTraffic>("StraightTraffic");
    TypeRegistry::add<Traffic>("Traffic");
}

} // namespace siren
