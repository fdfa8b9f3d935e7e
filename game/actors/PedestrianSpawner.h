#pragma once
// Pedestrians on the city's sidewalks around the player, spawned out of sight and culled far away
// (ambient ones only). Templates without a PathMover or a Civilian on the root are logged and left out.
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class PedestrianSpawner : public Component {
public:
    std::vector<TemplateRef> templates;
    int32_t count = 30;
    float spawnMin = 70;
    float spawnMax = 170;
    float cullDistance = 220;
    float minSpeed = 1.1f, maxSpeed = 1.8f;
    float interval = 0.5f;
    bool spawnAtStart = true;

    void start() override;
    void update() override;
    int refill(bool anywhere);
    int liveCount() const { return int(people_.size()); }

    static void describe(Describe<PedestrianSpawner>& d);

private:
    std::vector<Ref<GameObject>> people_;
    std::vector<TemplateRef> usable_; // templates that passed the check before the first spawn
    bool checked_ = false;
    float timer_ = 0;
};

} // namespace siren
