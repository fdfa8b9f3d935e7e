// The city actors' component types.
#include "engine/core/TypeInfo.h"
#include "game/actors/ArrowLean.h"
#include "game/actors/Civilian.h"
#include "game/actors/CourierHandOver.h"
#include "game/actors/ClampRotation.h"
#include "game/actors/LoadPassenger.h"
#include "game/actors/LoadPlayer.h"
#include "game/actors/LookAtTargetController.h"
#include "game/actors/MovingArrow.h"
#include "game/actors/MyLookAt.h"
#include "game/actors/Paintwork.h"
#include "game/actors/PedestrianSpawner.h"
#include "game/actors/PersonLook.h"
#include "game/actors/PizzaGuy.h"
#include "game/actors/ScalingObject.h"
#include "game/actors/StraightTraffic.h"
#include "game/actors/Traffic.h"
#include "game/actors/TrafficEngineSound.h"
#include "game/actors/TrafficPullOver.h"
#include "game/actors/TrafficSpacing.h"
#include "game/actors/TrafficSpawner.h"
#include "game/actors/TrafficWheels.h"
#include "game/actors/WaitingCustomer.h"

namespace siren {

// Ties each component class to the name it is looked up by. GameRuntime::start reaches this
// through registerAllTypes before it loads a scene, so the names are known by the time scene data
// refers to them. The string is the key, not the C++ identifier: renaming a class while keeping
// its string leaves existing bindings working, whereas changing the string breaks those that use
// the old one.
void registerActorTypes() {
    TypeRegistry::add<ArrowLean>("ArrowLean");
    TypeRegistry::add<Civilian>("Civilian");
    TypeRegistry::add<ClampRotation>("ClampRotation");
    TypeRegistry::add<CourierHandOver>("CourierHandOver");
    TypeRegistry::add<LoadPlayer>("LoadPlayer");
    TypeRegistry::add<LookAtTargetController>("LookAtTargetController");
    TypeRegistry::add<MovingArrow>("MovingArrow");
    TypeRegistry::add<MyLookAt>("MyLookAt");
    TypeRegistry::add<ScalingObject>("ScalingObject");
    TypeRegistry::add<LoadPassenger>("LoadPassenger");
    TypeRegistry::add<PizzaGuy>("PizzaGuy");
    TypeRegistry::add<StraightTraffic>("StraightTraffic");
    // For a binding of type "Traffic", Button::runBinding gets this entry from TypeRegistry::find,
    // then asks the target object for that component. Without the entry, find yields null and the
    // binding ends in a logged error.
    TypeRegistry::add<Traffic>("Traffic");
    TypeRegistry::add<TrafficEngineSound>("TrafficEngineSound");
    TypeRegistry::add<TrafficPullOver>("TrafficPullOver");
    TypeRegistry::add<TrafficSpacing>("TrafficSpacing");
    TypeRegistry::add<TrafficSpawner>("TrafficSpawner");
    TypeRegistry::add<PedestrianSpawner>("PedestrianSpawner");
    TypeRegistry::add<Paintwork>("Paintwork");
    TypeRegistry::add<PersonLook>("PersonLook");
    TypeRegistry::add<TrafficWheels>("TrafficWheels");
    TypeRegistry::add<WaitingCustomer>("WaitingCustomer");
}

} // namespace siren
