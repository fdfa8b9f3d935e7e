#pragma once
// A set of joined paths a PathMover can follow from one to the next: traffic lanes that continue
// through junctions. The city implements it over its lane network; tests use small ones.
#include <vector>

#include "engine/core/Math.h"

namespace siren {

class PathNetwork {
public:
    virtual ~PathNetwork() = default;
    virtual int pathCount() const = 0;
    // Points of a path, world space, at least two.
    virtual const std::vector<Vec3>& pathPoints(int path) const = 0;
    // Paths that start where this one ends; empty where the network ends.
    virtual const std::vector<int>& nextPaths(int path) const = 0;
};

} // namespace siren
