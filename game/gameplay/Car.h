#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace siren {

class Collider;

// Counts numbered checkpoints ("cp") passed in order and laps, as one comparable progress value.
class Car : public Component {
public:
    int32_t currentWaypoint = 0;
    int32_t currentLap = 0;
    Ref<GameObject> lastWaypoint;
    int32_t nbWaypoint = 0;
    static constexpr int32_t WAYPOINT_VALUE = 100;
    static constexpr int32_t LAP_VALUE = 10000;
    int32_t cpt_waypoint = 0;
    bool oneTimeCheck = false;

    void start() override { invoke("init", 1.25f); }
    void init();
    void onTriggerEnter(Collider& other) override;
    void resetCP() { oneTimeCheck = false; }
    float GetDistance() const;
    int32_t GetCarPosition(const std::vector<Car*>& allCars) const;

    static void describe(Describe<Car>& d);

private:
    bool initialised_ = false;
};

} // namespace siren
