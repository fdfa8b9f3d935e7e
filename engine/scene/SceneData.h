#pragma once
// A scene or template file, read and checked, ready to be built into objects. Building it cannot
// fail: every check (types, fields, operations, references) happens when the file is read.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/Value.h"

namespace siren {

struct ComponentData {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    // Values of kind Object/Component/Binding (also inside lists) carry an unresolved `ref` path,
    // absolute within the file: it starts with a root object's name.
    std::vector<std::pair<const FieldInfo*, Value>> fields;
};

struct ObjectData {
    std::string name;
    std::string tag;
    bool active = true;
    bool keepAcrossLoads = false;
    Lifetime lifetime = Lifetime::Scene;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    std::vector<ComponentData> components;
    std::vector<ObjectData> children;
};

struct SceneData {
    std::string name; // scene or template name
    std::string file; // for messages
    std::vector<ObjectData> roots;
};

} // namespace siren
