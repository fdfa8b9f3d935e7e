#pragma once
// Keeps a scene point (a level's starting point, a destination marker) on the city: once the city
// is built the object moves to the named landmark's kerb point, `along` metres further along the
// lane and `beside` metres to the right of it, facing along the lane. Without a city, or without
// that landmark, it keeps its scene position (one log line).
#include <string>

#include "engine/core/Component.h"

namespace siren {

class PlaceAtLandmark : public Component {
public:
    std::string landmark;
    float along = 0;
    float beside = 0;
    float height = 0.5f; // above the kerb point, so a vehicle put here drops onto its wheels

    void start() override { placeNow(); }
    // Places the object once; later calls do nothing. True when it stands on the landmark.
    bool placeNow();
    bool placed() const { return onLandmark_; }

    static void describe(Describe<PlaceAtLandmark>& d);

private:
    bool tried_ = false;
    bool onLandmark_ = false;
};

} // namespace siren
