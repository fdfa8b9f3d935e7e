#pragma once
// How scripts name objects:
//   "Panel/Child"   a path from a root ("/Name" forces a root named Name)
//   "Name"          a name unique among the objects of the loaded scenes (inactive ones too)
//   "TYPE.FIELD"    what a reference field of the one component of class TYPE points to
//   "tag:TAG"       the active object with that tag nearest the player vehicle
// Unknown and ambiguous names fail with a few candidates.
#include <string>
#include <vector>

namespace siren {

class World;
class GameObject;
class Component;

struct ObjectLookup {
    GameObject* object = nullptr;
    bool unknown = false; // nothing has that name (as opposed to an ambiguous or broken name)
    std::string error;
};

ObjectLookup lookupObject(World& world, const std::string& name, const GameObject* player);

struct ComponentLookup {
    Component* component = nullptr;
    std::string error;
};

// The one component of class `typeName` in the loaded scenes, inactive objects included.
ComponentLookup lookupOneComponent(World& world, const std::string& typeName);

// Every live object, each root followed by its descendants, roots in creation order.
std::vector<GameObject*> allObjects(World& world);

} // namespace siren
