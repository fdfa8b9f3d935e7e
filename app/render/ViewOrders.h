#pragma once
// Front-to-back triangle orders for the city's chunks. llvmpipe tests depth before it shades, so a
// pixel costs little once something nearer has covered it; a chunk drawn in the order its meshes
// were merged shades most of its pixels twice or more (the ground behind a block, then the block).
// Each chunk therefore carries its triangles in kViewOrders orders, one per compass direction:
// sorted by how far along that direction they lie, in slabs of kSlabMetres, keeping the
// vertex-cache order within a slab. The renderer draws the order nearest the camera's heading.
#include <cstdint>
#include <vector>

#include "app/render/ModelData.h"

namespace siren {

inline constexpr int kViewOrders = 8;
inline constexpr float kSlabMetres = 4;

// The kViewOrders orders of `indices` (triangles of `vertices`, in world space) one after another.
std::vector<uint32_t> viewOrders(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices);

// The order to draw for a camera looking along `forward` (world space; its height is ignored).
int viewOrderFor(Vec3 forward);

} // namespace siren
