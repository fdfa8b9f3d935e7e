#pragma once
// Keeps the streets alive around the player: traffic cars on the city's lanes where the camera will
// see them, spawned out of sight (see Sight.h: hidden behind buildings or outside the view from
// `hiddenMin`, anywhere in the view beyond `spawnMin`), taken away once left behind out of sight
// beyond `recycleDistance` and culled far away, wrecks included. Only ambient objects are culled,
// never what a mission needs.
//
// Where the cars go: down the streets in the camera's view, just beyond the sight distance, so that
// they drive into sight. A car heading the camera's way (one the player would catch up with and
// have to pass) is drawn `sameWayRarer` times rarer than an oncoming one. Cars are not put on the
// cross streets hidden round the junction ahead: they would queue there, in the player's way.
//
// The templates are checked once before the first spawn: one without a PathMover or a Traffic on
// its root, or with a path of fewer than two points, is logged and left out.
#include <vector>

#include "engine/core/Component.h"
#include "game/actors/Sight.h"

namespace siren {

class TrafficSpawner : public Component {
public:
    std::vector<TemplateRef> templates; // car models, picked at random
    int32_t count = 20;                 // cars near the player
    float spawnMin = 140;               // in the camera's sight only beyond this (metres)
    float spawnMax = 260;
    float hiddenMin = 30;               // never nearer than this
    float recycleDistance = 40;         // out of sight and this far off: taken away
    int32_t sameWayRarer = 3;           // see above
    float cullDistance = 340;
    float spacing = 16;                 // metres to the next car on the spawn spot
    float minSpeed = 7, maxSpeed = 12;  // metres a second
    float interval = 0.5f;              // seconds between checks
    bool spawnAtStart = true;           // fill the streets before the first frame is seen

    static constexpr const char* kWreckTag = "wreck"; // burnt-out cars, culled like the cars

    void update() override;
    // Culls far cars and wrecks and fills up to `count`; returns how many were spawned.
    int refill(bool anywhere);
    int liveCount() const { return int(cars_.size()); }
    int usableTemplates() const { return int(usable_.size()); }

    static void describe(Describe<TrafficSpawner>& d);

private:
    void checkTemplates();
    int spotWeight(const SightView& view, Vec3 at, Vec3 heading, bool firstFill) const;

    std::vector<Ref<GameObject>> cars_;
    std::vector<TemplateRef> usable_;
    bool checked_ = false;
    float timer_ = 0;
    bool filled_ = false;
};

} // namespace siren
