#pragma once
// Builds the city's scene objects from the tile map when the gameplay scene loads (creation
// step), as children of its own object:
//   Ground     land colliders (no mesh), the visible road, pavement, grass and lot slabs, the
//              raised pavements' colliders, kerb stones and the dropped kerbs at crossings
//   Water      trigger volumes tagged "water", water surfaces and the river bed
//   Bridges    decks and railings
//   Buildings  one box per building (lots cut into buildings up to two tiles a side) and a
//              slightly larger one round its street-level storey (shop fronts)
//   Roofs      a parapet round every building's roof and its roof items: stair huts, water tanks,
//              air conditioners and vents (the renderer's models, see CityModels.cpp)
//   Trees      park and plaza trees of three kinds (model files), their trunks as colliders
//   Markings   lane lines, stop lines and zebra crossings
//   Dressing   street lamps, traffic lights, benches, bins, hydrants, parked cars and the
//              landmarks' frontages (model files); pumps, walls and parked cars as colliders
//   Landmarks  one object per landmark, named after it ("City Prison"), standing on its kerb
//              point and facing along the lane; its building, if any, as a child
// Colliders are static boxes (no rigidbody). Meshes are the renderer's unit models scaled to size:
// "box", "road", "water", "lane_marking", "building" (slots walls, unused, roof: the windows are in
// the walls' texture) and "building_lit" (landmarks: walls, lit windows, roof) are unit cubes
// centred on the origin. Materials are names in assets/materials.json; model files bring their own.
// Every mesh is static: the renderer merges them.
//
// Everything is placed in world coordinates (the map's), whatever the builder's own pose.
// A map that does not read or parse leaves the city empty, puts the error (file:line:column:
// message) in `loadError` and logs it.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace siren {

struct CityModel;
class PathNetwork;
class GameObject;

class CityBuilder : public Component {
public:
    std::string map = "city/city.map";  // under the asset folder
    bool colliders = true;
    bool markings = true;
    std::string loadError;

    void awake() override;

    // Builds now (awake does it once; a later call replaces the city). False with loadError set
    // when the map is bad, the old city then stays.
    bool build();
    bool built() const { return model_ != nullptr; }
    const std::shared_ptr<const CityModel>& model() const { return model_; }
    // The traffic lanes as a network for PathMover::followNetwork.
    std::shared_ptr<const PathNetwork> lanePaths() const;
    // Landmark object by name, or null.
    GameObject* landmark(const std::string& name) const;

    static void describe(Describe<CityBuilder>& d) {
        d.field("map", &CityBuilder::map)
            .field("colliders", &CityBuilder::colliders)
            .field("markings", &CityBuilder::markings)
            .field("loadError", &CityBuilder::loadError)
            .check(&CityBuilder::checkMap);
    }
    // Reads and builds the map when a scene naming this component is read: a map error fails that
    // scene's load (file, row and column named) and the running scene goes on.
    static std::string checkMap(const CityBuilder& b, const std::filesystem::path& assetRoot);

private:
    void createObjects(const CityModel& city);

    std::shared_ptr<const CityModel> model_;
    mutable std::shared_ptr<const PathNetwork> lanePaths_;
};

} // namespace siren
