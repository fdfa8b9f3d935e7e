/*
 * Carries an object along a polyline by a single number, the distance travelled, from which
 * position and heading are worked out whenever the object is placed. The path is first measured
 * into running lengths; update() then feeds speed times game step to advance(), which wraps, hops
 * to a following network path or ends the movement, and places the object. Those lengths depend on
 * the points, on loop and on whether a network is held, so setPath() and followNetwork() set these
 * before measuring.
 */
#include "packages/paths/PathMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "packages/paths/PathNetwork.h"

namespace siren {

namespace {
// A network of zero-length paths must not spin forever inside one frame.
constexpr int kMaxHopsPerAdvance = 64;
}

void PathMover::describe(Describe<PathMover>& d) {
    d.field("points", &PathMover::points)
        .field("speed", &PathMover::speed)
        .field("loop", &PathMover::loop)
        .field("moveOnStart", &PathMover::moveOnStart)
        .field("faceForward", &PathMover::faceForward)
        .field("lookAhead", &PathMover::lookAhead)
        .field("heightOffset", &PathMover::heightOffset)
        .field("distance", &PathMover::distance)
        .field("paused", &PathMover::paused)
        .field("stopped", &PathMover::stopped)
        .field("finished", &PathMover::finished)
        // A path written in a file needs two points at least (none: it is given by code later).
        .check([](const PathMover& m, const std::filesystem::path&) -> std::string {
            return m.points.size() == 1 ? "field 'points': a path needs at least two points, found one" : "";
        })
        .op("pause", &PathMover::pause)
        .op("resume", &PathMover::resume)
        .op("stop", &PathMover::stop);
}

void PathMover::start() {
    measure();
    // Uses the ordinary pause flag, so resume() sets the mover going; the object is still placed
    // on its path below.
    if (!moveOnStart) paused = true;
    if (!points.empty()) place();
}

void PathMover::update() {
    if (!moving()) return;
    advance(speed * world().time().deltaTime);
}

void PathMover::pause() { paused = true; }

void PathMover::resume() {
    if (!stopped) paused = false;
}

void PathMover::stop() { stopped = true; }

// Does not place the object: it moves to the new path at the next advance(). The paused and
// stopped flags keep their values.
void PathMover::setPath(std::vector<Vec3> pts, bool looping) {
    network_.reset();
    networkPath_ = -1;
    points = std::move(pts);
    loop = looping;
    distance = 0;
    finished = false;
    measure();
}

void PathMover::followNetwork(std::shared_ptr<const PathNetwork> network, int path, float along) {
    if (!network || path < 0 || path >= network->pathCount()) {
        Log::error("PathMover on '" + gameObject().path() + "': no path " + std::to_string(path) +
                   " in the network; it keeps its path");
        return;
    }
    network_ = std::move(network);
    networkPath_ = path;
    points = network_->pathPoints(path);
    distance = std::max(0.0f, along);
    finished = false;
    measure();
    // A start beyond the path's end carries over: 13 m along a 10 m path begins 3 m into a
    // following one.
    if (distance > length_) advance(0);
    else place();
}

void PathMover::measure() {
    cumulative_.assign(points.size(), 0.0f);
    for (size_t i = 1; i < points.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::length(points[i] - points[i - 1]);
    length_ = cumulative_.empty() ? 0.0f : cumulative_.back();
    // Looping round an open path drives the closing stretch back to the first point.
    if (wrapsRound() && points.size() >= 2) length_ += glm::length(points.front() - points.back());
    measuredCount_ = points.size();
}

Vec3 PathMover::pointAt(float d) const {
    if (points.empty()) return gameObject().position();
    if (points.size() == 1 || length_ <= 0) return points.front();
    if (wrapsRound()) {
        d = std::fmod(d, length_);
        if (d < 0) d += length_;
    }
    d = std::clamp(d, 0.0f, length_);
    // Finds the first point lying beyond d. With running lengths 0, 10, 30 and d = 15 that is
    // index 2, a quarter of the way from point 1 to point 2. As the first length is 0 and d is not
    // negative, the index is at least 1.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), d);
    if (it == cumulative_.end()) {
        // On the closing stretch of a loop (or exactly at the end).
        float last = cumulative_.back(), closing = length_ - last;
        if (closing <= 0) return points.back();
        return glm::mix(points.back(), points.front(), (d - last) / closing);
    }
    size_t i = static_cast<size_t>(it - cumulative_.begin());
    float seg = cumulative_[i] - cumulative_[i - 1];
    float t = seg > 0 ? (d - cumulative_[i - 1]) / seg : 0.0f;
    return glm::mix(points[i - 1], points[i], t);
}

Vec3 PathMover::directionAt(float d) const {
    const float step = 0.05f;
    // On an open path the sample pair is kept inside the end, so the last segment still gives a
    // direction there: at 10 m of 10 it compares 9.95 with 10.
    Vec3 a = pointAt(wrapsRound() ? d : std::min(d, length_ - step));
    Vec3 b = pointAt(wrapsRound() ? d + step : std::min(d + step, length_));
    Vec3 dir = b - a;
    float len = glm::length(dir);
    return len > 1e-6f ? dir / len : gameObject().forward();
}

void PathMover::advance(float metres) {
    // Catches points added to or removed from the public list directly; only the count is
    // compared.
    if (points.size() != measuredCount_) measure();
    if (points.empty()) return;
    distance += std::max(0.0f, metres);
    for (int hops = 0; distance > length_; ++hops) {
        if (wrapsRound() && length_ > 0) {
            distance = std::fmod(distance, length_);
            break;
        }
        const std::vector<int>* nexts = network_ ? &network_->nextPaths(networkPath_) : nullptr;
        if (!nexts || nexts->empty() || hops >= kMaxHopsPerAdvance) {
            distance = length_;
            // Stopping at the hop limit leaves finished unset, so the next update carries on from
            // this path's end.
            if (!nexts || nexts->empty()) finished = true;
            break;
        }
        size_t pick = 0;
        // An index past the end from the chooser becomes the last choice.
        if (chooseNext) pick = std::min(chooseNext(*nexts), nexts->size() - 1);
        else if (Platform* p = world().platform()) pick = static_cast<size_t>(p->randomInt(0, static_cast<int>(nexts->size())));
        // Taken before measure() replaces length_ with the new path's length.
        float leftover = distance - length_;
        networkPath_ = (*nexts)[pick];
        points = network_->pathPoints(networkPath_);
        measure();
        distance = leftover;
    }
    place();
}

void PathMover::place() {
    GameObject& obj = gameObject();
    Vec3 pos = pointAt(distance);
    Vec3 lifted = pos + Vec3(0, heightOffset, 0);
    if (!faceForward) {
        obj.setPosition(lifted);
        return;
    }
    Vec3 dir;
    // Near an open path's end the look-ahead point would be clamped to the last point, so the
    // path's own direction is used instead.
    if (lookAhead > 0 && (wrapsRound() || distance + lookAhead <= length_)) dir = pointAt(distance + lookAhead) - pos;
    else dir = directionAt(distance);
    // Heading only: the object stays level on slopes, and on a purely vertical stretch it keeps
    // its rotation.
    dir.y = 0;
    if (glm::length(dir) > 1e-4f) obj.setPositionAndRotation(lifted, lookRotation(dir));
    else obj.setPosition(lifted);
}

} // namespace siren
