/*
 * Translates between layer numbers and names by searching one constant table, so both directions
 * agree.
 */
#include "engine/physics/PhysicsLayers.h"

#include <array>

namespace siren {

namespace {
struct LayerName {
    int32_t layer;
    std::string_view name;
};
constexpr std::array<LayerName, 9> kNames{{
    {PhysicsLayer::Default, "Default"},
    {PhysicsLayer::IgnoreRaycast, "IgnoreRaycast"},
    {PhysicsLayer::Water, "Water"},
    {PhysicsLayer::Player, "Player"},
    {PhysicsLayer::Traffic, "Traffic"},
    {PhysicsLayer::Pedestrian, "Pedestrian"},
    {PhysicsLayer::Trigger, "Trigger"},
    {PhysicsLayer::Ground, "Ground"},
    {PhysicsLayer::Building, "Building"},
}};
} // namespace

// The match is exact and case-sensitive: "player" gives -1, which layerBit turns into an empty
// mask.
int32_t layerFromName(std::string_view name) {
    for (const auto& n : kNames)
        if (n.name == name) return n.layer;
    return -1;
}

std::string_view layerName(int32_t layer) {
    // Layers missing from the table, such as 3, are still usable but have no name.
    for (const auto& n : kNames)
        if (n.layer == layer) return n.name;
    return {};
}

} // namespace siren
