/*
 * Finds the shortest drive with an A* search in which whole lanes are the vertices. Both points
 * are first snapped to their nearest lanes, and the start may also use the opposite lane of its
 * road. A goal straight ahead on a start lane sets the length to beat, then the search runs from
 * the lanes that follow the start. The parent links finally give the chain of lanes, which is cut
 * into one polyline.
 */
#include "game/city/RoadRouter.h"

#include <algorithm>
#include <limits>
#include <queue>

#include "game/city/LaneNetwork.h"
#include "game/city/Polyline.h"

namespace siren {

Route findRoute(const LaneNetwork& net, glm::vec3 from, glm::vec3 to, std::optional<glm::vec3> heading) {
    Route route;
    const auto& lanes = net.lanes();
    LaneNetwork::Nearest goal = net.nearestLane(to);
    LaneNetwork::Nearest first = net.nearestLane(from);
    if (goal.lane < 0 || first.lane < 0) return route;

    struct Start {
        int lane;
        float along;
    };
    std::vector<Start> starts{{first.lane, first.along}};
    const Lane& firstLane = lanes[static_cast<size_t>(first.lane)];
    if (firstLane.twin >= 0) {
        const Lane& twin = lanes[static_cast<size_t>(firstLane.twin)];
        // The twin runs the other way with its own distances, so the position has to be projected
        // again.
        starts.push_back({firstLane.twin, projectOnPolyline(twin.points, twin.distance, from).along});
    }
    if (heading && starts.size() == 2) {
        // Keep the direction the driver faces; a heading across the road keeps both.
        float ahead[2];
        for (int i = 0; i < 2; ++i)
            ahead[i] = glm::dot(lanes[static_cast<size_t>(starts[static_cast<size_t>(i)].lane)].directionAt(
                                    starts[static_cast<size_t>(i)].along),
                                *heading);
        // A start is dropped only when it fails the 0.1 limit and the other passes. Facing along
        // the road gives about 1 and -1 and leaves one lane; facing across it gives about 0 and 0
        // and leaves both.
        if (ahead[0] > 0.1f && ahead[1] <= 0.1f) starts.pop_back();
        else if (ahead[1] > 0.1f && ahead[0] <= 0.1f) starts.erase(starts.begin());
    }
    const glm::vec3 goalPoint = lanes[static_cast<size_t>(goal.lane)].pointAt(goal.along);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    float best = kInf;
    int bestDirect = -1;  // start index when the goal is ahead on a start lane
    bool bestViaLanes = false;
    // A goal behind the start on the same lane does not count as direct and has to be reached by
    // driving round. The small tolerance accepts a goal at the start's own spot, and the max below
    // turns a tiny negative length into 0.
    for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i].lane == goal.lane && goal.along >= starts[i].along - 1e-3f &&
            goal.along - starts[i].along < best) {
            best = std::max(0.0f, goal.along - starts[i].along);
            bestDirect = static_cast<int>(i);
        }

    // cost[l]: distance driven to the start of lane l; parent: the lane before, or -1 - start index.
    std::vector<float> cost(lanes.size(), kInf);
    // Start 0 is stored as -1 and start 1 as -2, so a negative parent both ends the walk back and
    // names the start.
    std::vector<int> parent(lanes.size(), 0);
    using Item = std::pair<float, int>;  // (cost + heuristic, lane)
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    // A straight line is never longer than the drive, so the estimate does not hide a shorter
    // route.
    auto heuristic = [&](int l) { return glm::length(lanes[static_cast<size_t>(l)].points.front() - goalPoint); };
    // The queue cannot lower an entry's cost, so a better one is pushed beside it and the old one
    // is skipped when popped.
    auto relax = [&](int l, float c, int before) {
        if (c >= cost[static_cast<size_t>(l)]) return;
        cost[static_cast<size_t>(l)] = c;
        parent[static_cast<size_t>(l)] = before;
        open.push({c + heuristic(l), l});
    };
    for (size_t i = 0; i < starts.size(); ++i) {
        const Lane& lane = lanes[static_cast<size_t>(starts[i].lane)];
        // What remains of the start lane is the first cost: 80 long and 30 along gives 50. The
        // start lane itself stays at infinity, so the search can come round to it again for a goal
        // behind the car.
        for (int nx : lane.next) relax(nx, lane.length - starts[i].along, -1 - static_cast<int>(i));
    }
    while (!open.empty()) {
        auto [f, l] = open.top();
        open.pop();
        // The queue's lowest estimate already matches the best length, so nothing left in it can
        // be shorter.
        if (f >= best) break;
        float c = cost[static_cast<size_t>(l)];
        if (f > c + heuristic(l) + 1e-3f) continue;  // stale entry
        const Lane& lane = lanes[static_cast<size_t>(l)];
        if (l == goal.lane) {
            if (c + goal.along < best) {
                best = c + goal.along;
                bestViaLanes = true;
                bestDirect = -1;
            }
            continue;  // driving on past the goal can only come back longer
        }
        for (int nx : lane.next) relax(nx, c + lane.length, l);
    }
    if (best == kInf) return route;

    route.found = true;
    route.length = best;
    if (!bestViaLanes) {
        const Start& s = starts[static_cast<size_t>(bestDirect)];
        const Lane& lane = lanes[static_cast<size_t>(s.lane)];
        appendSlice(lane.points, lane.distance, s.along, std::max(s.along, goal.along), route.points);
        route.lanes.push_back(s.lane);
    } else {
        std::vector<int> chain;
        int l = goal.lane;
        while (l >= 0) {
            chain.push_back(l);
            l = parent[static_cast<size_t>(l)];
        }
        const Start& s = starts[static_cast<size_t>(-1 - l)];
        chain.push_back(s.lane);
        std::reverse(chain.begin(), chain.end());
        for (size_t i = 0; i < chain.size(); ++i) {
            const Lane& lane = lanes[static_cast<size_t>(chain[i])];
            // The first lane is cut at the start and the last at the goal; those between are taken
            // whole.
            float s0 = i == 0 ? s.along : 0.0f;
            float s1 = i + 1 == chain.size() ? goal.along : lane.length;
            appendSlice(lane.points, lane.distance, s0, s1, route.points);
        }
        route.lanes = std::move(chain);
    }
    // Start and goal on the same spot give one point; repeating it leaves a found route with a
    // segment.
    if (route.points.size() == 1) route.points.push_back(route.points.front());
    return route;
}

} // namespace siren
