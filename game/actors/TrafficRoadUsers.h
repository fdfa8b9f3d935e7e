#pragma once
// The traffic cars as road users for the autopilot (RoadService::traffic()): where each car is,
// which way it drives and how fast, whether it is halted, and the size of its body's box. Each car
// connects it when it starts (connect() is a no-op once a query is set), so every scene with
// traffic has it.
#include "packages/vehicle/RoadService.h"

namespace siren {

class TrafficRoadUsers final : public TrafficQuery {
public:
    explicit TrafficRoadUsers(const World& world) : world_(&world) {}
    void usersNear(Vec3 near, float radius, std::vector<RoadUser>& out) const override;
    static void connect(World& world);

private:
    const World* world_;
};

} // namespace siren
