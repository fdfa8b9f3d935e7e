#pragma once
// Pedestrians on the city's sidewalks around the player, spawned out of sight (see Sight.h:
// behind buildings or outside the camera's view from `hiddenMin`, anywhere beyond `spawnMin`),
// mostly on the side the camera faces, taken away once left behind out of sight beyond
// `recycleDistance` and culled far away (ambient ones only). Templates without a PathMover or a
// Civilian on the root are logged and left out.
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class PedestrianSpawner : public Component {
public:
    std::vector<TemplateRef> templates;
    int32_t count = 30;
    float spawnMin = 70;  // in the camera's sight only beyond this
    float spawnMax = 170;
    float hiddenMin = 25;
    float recycleDistance = 60;
    float cullDistance = 220;
    float minSpeed = 1.1f, maxSpeed = 1.8f;
    float interval = 0.5f;
    bool spawnAtStart = true;

    void update() override;
    int refill(bool anywhere);
    int liveCount() const { return int(people_.size()); }

    static void describe(Describe<PedestrianSpawner>& d);

private:
    std::vector<Ref<GameObject>> people_;
    std::vector<TemplateRef> usable_; // templates that passed the check before the first spawn
    bool checked_ = false;
    float timer_ = 0;
    bool filled_ = false;
};

} // namespace siren
