#pragma once
// Keeps the streets alive around the player: traffic cars on the city's lanes, spawned out of sight
// (beyond `spawnMin` metres) and culled far away, wrecks included. Only ambient objects are culled,
// never what a mission needs.
//
// The templates are checked once before the first spawn: one without a PathMover or a Traffic on
// its root, or with a path of fewer than two points, is logged and left out.
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class TrafficSpawner : public Component {
public:
    std::vector<TemplateRef> templates; // car models, picked at random
    int32_t count = 20;                 // cars near the player
    float spawnMin = 130;               // metres from the player
    float spawnMax = 260;
    float cullDistance = 340;
    float spacing = 16;                 // metres to the next car on the spawn spot
    float minSpeed = 7, maxSpeed = 12;  // metres a second
    float interval = 0.5f;              // seconds between checks
    bool spawnAtStart = true;           // fill the streets before the first frame is seen

    static constexpr const char* kWreckTag = "wreck"; // burnt-out cars, culled like the cars

    void start() override;
    void update() override;
    // Culls far cars and wrecks and fills up to `count`; returns how many were spawned.
    int refill(bool anywhere);
    int liveCount() const { return int(cars_.size()); }
    int usableTemplates() const { return int(usable_.size()); }

    static void describe(Describe<TrafficSpawner>& d);

private:
    void checkTemplates();

    std::vector<Ref<GameObject>> cars_;
    std::vector<TemplateRef> usable_;
    bool checked_ = false;
    float timer_ = 0;
};

} // namespace siren
