#pragma once
// How the autopilot shares the road with other cars: how far to the left of its route to drive
// (0: on it; more: beside the lane, passing a halted or slow car) and how much road is free ahead
// of its front in that line, so that the speed plan follows a moving car or stops behind a halted
// one at a distance a player would keep.
//
// The other road users are placed in the route's own frame: metres along the route ahead (s) and
// to its left (d). A user takes up the line at offset o when |d - o| is less than both half widths
// and a margin. The car pulls out only where the route runs straight on past the slow cars ahead,
// the line at the passing offset is road (not pavement or grass) all the way and free of cars,
// oncoming ones included for as long as the pass takes; it keeps to the passing line until the
// cars it passed are far enough behind that their zone in front will not touch it, then pulls
// back in, before the route bends. A car crossing the route is waited for, never passed.
#include <vector>

#include "engine/core/Math.h"
#include "packages/vehicle/RoadService.h"

namespace siren {

struct PassingInput {
    std::vector<Vec3> ahead; // the route on from the car's nearest point on it (some 60 m of it)
    Vec3 position{0};        // the car's centre
    float halfWidth = 1.0f, halfLength = 2.3f;
    float offset = 0;        // the line the car drives at now, metres left of the route
    float target = 0;        // the line it was heading for (the last plan's `offset`)
    float cruise = 16;       // m/s on a free road
    bool impatient = false;  // held behind halted cars for a while: pass them even where the route
                             // turns soon after (into or through the junction they queue at)
};

struct PassingPlan {
    float offset = 0;         // the line to drive at, metres left of the route
    float freeAhead = 1e9f;   // metres from the car's front to the first user in the line it drives at
    float aheadSpeed = 0;     // m/s that user moves along the route (0: halted, crossing, oncoming)
    float freeBody = 1e9f;    // the same in the line the body stands in now (it may still point at a
                              // car it is pulling out to pass)
    bool passing = false;     // out of the lane to pass
};

struct PassingRules {
    float margin = 0.8f;        // metres kept clear either side when passing
    float zoneReach = 6.0f;     // metres ahead of a car that halt it when we stand in them
    float lookFor = 40.0f;      // a slow car this close ahead (front to rear) is passed
    float slowFactor = 0.8f;    // slower than this share of our cruise speed counts as slow
    float straightCos = 0.97f;  // the route may turn at most this much (cosine) over the pass
    float clearBeyond = 10.0f;  // metres of free line past the last car passed
    float queueGap = 20.0f;     // slow cars this close together are passed in one go
    float backBeforeTurn = 15.0f; // metres before a bend in the route where a pass ends
    float offsets[3] = {3.5f, 5.0f, 7.0f}; // passing lines tried, nearest first
};

// `ground` null: road everywhere.
PassingPlan planPassing(const PassingInput& in, const std::vector<RoadUser>& users, const GroundQuery* ground,
                        const PassingRules& rules = {});

} // namespace siren
