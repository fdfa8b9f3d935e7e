#pragma once
// What the HUD's minimap shows, kept up to date each frame for the renderer: the player's position
// and heading, the city's road segments, and the active destination with its route when there is
// one. Positions are on the ground plane (x, z) in metres.
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class GamePlayManager;

class Minimap : public Component {
public:
    Ref<GamePlayManager> gpm;
    float range = 150;               // metres from the centre to the map's edge
    Vec2 playerPosition{0};
    float playerHeading = 0;         // degrees clockwise from +Z (north)
    bool hasPlayer = false;
    std::vector<Vec2> roadSegments;  // pairs: a0, b0, a1, b1, ...
    bool hasDestination = false;
    Vec2 destination{0};
    std::vector<Vec2> route;         // polyline along the streets from beside the player to the destination
    Vec2 plannedFrom{0};             // where the player was when the route was last planned

    void start() override;
    void lateUpdate() override;

    void setDestination(Vec3 worldPosition);
    void clearDestination();

    static void describe(Describe<Minimap>& d);

private:
    void loadRoads();
};

} // namespace siren
