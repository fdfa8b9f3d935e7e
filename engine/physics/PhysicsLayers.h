#pragma once
// Collision layers: 32 of them, each collider on one. Which layers meet is a symmetric matrix held by
// the PhysicsSystem (all pairs collide until told otherwise). Scene files give a collider's layer as
// its number; the names below are the ones the game uses.
#include <cstdint>
#include <string_view>

namespace siren {

namespace PhysicsLayer {
inline constexpr int32_t Default = 0;
inline constexpr int32_t IgnoreRaycast = 2; // left out of the default raycast mask
inline constexpr int32_t Water = 4;
inline constexpr int32_t Player = 8;
inline constexpr int32_t Traffic = 9;
inline constexpr int32_t Pedestrian = 10;
inline constexpr int32_t Trigger = 11;
inline constexpr int32_t Ground = 12;
inline constexpr int32_t Building = 13;
} // namespace PhysicsLayer

inline constexpr int32_t kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t layerBit(int32_t layer) {
    return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u;
}
inline constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~layerBit(PhysicsLayer::IgnoreRaycast);

// "Default", "Player", ... -> number; -1 for a name we do not know.
int32_t layerFromName(std::string_view name);
// Number -> name; "" for a layer without one.
std::string_view layerName(int32_t layer);

} // namespace siren
