#pragma once
// How scripts name objects:
//   "Panel/Child"   a path from a root ("/Name" forces a root named Name)
//   "Name"          a name unique among the objects of the loaded scenes (inactive ones too)
//   "TYPE.FIELD"    what a reference field of the one component of class TYPE points to
//   "tag:TAG"       the active object with that tag nearest the player vehicle
// "The one component of class TYPE" is the only one in the loaded scenes or, among several, the
// only one on an object active in the hierarchy; "PATH@TYPE" names the one on the object at PATH
// (any of the object names above), so "PATH@TYPE.FIELD" works where "TYPE.FIELD" does.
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

// The one component of class TYPE (see above), or with "PATH@TYPE" the one on that object.
ComponentLookup lookupOneComponent(World& world, const std::string& typeName, const GameObject* player = nullptr);

// Splits "TYPE.FIELD" or "PATH@TYPE.FIELD" into the component part and the field name; false when
// there is no field part.
bool splitFieldName(const std::string& name, std::string& component, std::string& field);

// Every live object, each root followed by its descendants, roots in creation order.
std::vector<GameObject*> allObjects(World& world);

} // namespace siren
