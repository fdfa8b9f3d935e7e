#pragma once
// Moves its object along a polyline path at a constant speed (game time), facing the way it goes.
//
// A plain path comes from the scene (`points`) or from setPath(); with `loop` the mover goes on
// from the last point back to the first and round again, otherwise it halts at the end
// (`finished`). Given a PathNetwork (followNetwork), the mover drives on at each path's end along
// one of the paths that continue it, picked by `chooseNext` or at random from the platform, so
// a traffic car on the lane network never runs out of road.
//
// pause() holds the object where it is until resume(); stop() ends the movement for good.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class PathNetwork;

class PathMover final : public Component {
public:
    std::vector<Vec3> points;
    float speed = 5.0f;          // metres a second
    bool loop = true;            // plain paths: round again from the first point
    bool moveOnStart = true;     // false: waits for resume()
    bool faceForward = true;     // turn the object to look along the path
    float lookAhead = 1.5f;      // metres ahead the object looks (smooths corners)
    float heightOffset = 0.0f;   // lifts the object above the path
    float distance = 0.0f;       // how far along the current path it is
    bool paused = false;
    bool stopped = false;
    bool finished = false;

    // Picks the index into `choices` of the path to take next (network paths only).
    std::function<size_t(const std::vector<int>& choices)> chooseNext;

    void start() override;
    void update() override;

    void pause();
    void resume();
    void stop();

    void setPath(std::vector<Vec3> pts, bool looping);
    // Follow `path` of the network from `along` metres on, then its continuations.
    void followNetwork(std::shared_ptr<const PathNetwork> network, int path, float along = 0);
    int networkPath() const { return networkPath_; }
    bool moving() const { return !paused && !stopped && !finished; }

    // Advances by `metres` and places the object (update() does this with speed x game step).
    void advance(float metres);
    Vec3 pointAt(float d) const;
    Vec3 directionAt(float d) const;
    float pathLength() const { return length_; }

    static void describe(Describe<PathMover>& d);

private:
    void measure();
    void place();
    bool wrapsRound() const { return loop && !network_; }

    std::shared_ptr<const PathNetwork> network_;
    int networkPath_ = -1;
    std::vector<float> cumulative_;
    float length_ = 0;
    size_t measuredCount_ = 0;
};

} // namespace siren
