#pragma once
// The city's traffic lanes as a network a PathMover can drive on: path ids are lane ids, and a
// lane continues on its junction turns, and those on the next road.
#include <memory>

#include "packages/paths/PathNetwork.h"

namespace siren {

struct CityModel;

class CityLanePaths : public PathNetwork {
public:
    explicit CityLanePaths(std::shared_ptr<const CityModel> city);
    int pathCount() const override;
    const std::vector<Vec3>& pathPoints(int path) const override;
    const std::vector<int>& nextPaths(int path) const override;

private:
    std::shared_ptr<const CityModel> city_;
};

} // namespace siren
