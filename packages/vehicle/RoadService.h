#pragma once
// Where the roads are, for the vehicle package: the nearest point on a road (to put a flipped car or
// a fallen bike back), a route between two points (for the autopilot), where the player is meant
// to go now (the autopilot's target when it was given none), what the ground is like under a
// wheel (the road is the fast line; grass and pavements slow a car) and who else drives there (the
// cars the autopilot waits behind or steers round). The city and the gameplay fill it in; without
// them the package falls back to "stay where you are", "drive straight there", "wait", "road
// everywhere" and "nobody else on the road".
//
// Add once with world.addSystem<RoadService>(); components look it up through world.system<...>().
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace siren {

struct RoadPoint {
    Vec3 position{0};
    Vec3 heading{0, 0, 1}; // along the road, horizontal, unit length
};

class RoadQuery {
public:
    virtual ~RoadQuery() = default;
    virtual std::optional<RoadPoint> nearestRoadPoint(Vec3 near) const = 0;
};

// What the ground under a wheel does to it.
struct GroundFeel {
    float grip = 1;        // multiplies the tyre's grip
    float rollingDrag = 0; // m/s^2 the ground takes off a car rolling over it with all its wheels
    bool operator==(const GroundFeel&) const = default;
};

class GroundQuery {
public:
    virtual ~GroundQuery() = default;
    // `point`: where a wheel touches the ground, in world space.
    virtual GroundFeel feelAt(Vec3 point) const = 0;
};

// Someone else on the road: a car the autopilot follows, waits behind or passes.
struct RoadUser {
    Vec3 position{0};
    Vec3 forward{0, 0, 1}; // horizontal, unit length
    float speed = 0;       // m/s along `forward`
    bool halted = false;   // held where it stands (for the player, or queueing behind a halted car)
    float halfWidth = 0.9f;
    float halfLength = 2.2f;
};

class TrafficQuery {
public:
    virtual ~TrafficQuery() = default;
    // Appends the road users within `radius` metres (ground distance) of `near` to `out`.
    virtual void usersNear(Vec3 near, float radius, std::vector<RoadUser>& out) const = 0;
};

// Points to drive through from `from` to `to`, the last one being (close to) `to`.
using RoadRouter = std::function<std::vector<Vec3>(Vec3 from, Vec3 to)>;

class RoadService final : public WorldSystem {
public:
    void setQuery(std::shared_ptr<const RoadQuery> q) { query_ = std::move(q); }
    const RoadQuery* query() const { return query_.get(); }
    void setGround(std::shared_ptr<const GroundQuery> g) { ground_ = std::move(g); }
    const GroundQuery* ground() const { return ground_.get(); }
    void setRouter(RoadRouter r) { router_ = std::move(r); }
    const RoadRouter& router() const { return router_; }
    void setTraffic(std::shared_ptr<const TrafficQuery> t) { traffic_ = std::move(t); }
    const TrafficQuery* traffic() const { return traffic_.get(); }
    // The current objective, asked again every frame (missions move it on); null for none.
    void setObjective(std::function<GameObject*()> f) { objective_ = std::move(f); }
    GameObject* objective() const { return objective_ ? objective_() : nullptr; }

private:
    std::function<GameObject*()> objective_;
    std::shared_ptr<const RoadQuery> query_;
    std::shared_ptr<const GroundQuery> ground_;
    RoadRouter router_;
    std::shared_ptr<const TrafficQuery> traffic_;
};

} // namespace siren
