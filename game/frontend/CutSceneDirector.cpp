/*
 * Plays a chase from a single clock: start() fixes a route once, then update() advances the time
 * and place() derives both cars' poses and the camera from it. Positions are computed from the
 * time, not accumulated from frame to frame, so a pose depends only on the route and the time
 * given. The scene ends through skip(), reached by the clock or by a key press, and leaving_ lets
 * the next scene be loaded once.
 */
#include "game/frontend/CutSceneDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"
#include "game/city/RoadRouter.h"

namespace siren {

namespace {
constexpr float kShotLength = 4; // seconds a shot
}

void CutSceneDirector::start() {
    world().setTimeScale(1);
    planRoute();
    place(0);
}

void CutSceneDirector::planRoute() {
    route_.clear();
    const auto* city = world().findObjectOfType<CityBuilder>();
    const CityModel* model = city && city->model() ? city->model().get() : nullptr;
    GameObject* from = city ? city->landmark(focusLandmark) : nullptr;
    GameObject* to = city ? city->landmark(chaseTo) : nullptr;
    if (model && from && to) {
        const Route r = model->route(from->position(), to->position(), from->forward());
        // A found route is used only if it covers more than half the distance driven: with the
        // default 15 m/s and 12 s, more than 90 m. Shorter ones give way to the straight line
        // below.
        if (r.found && r.length > speed * duration * 0.5f) route_ = r.points;
    }
    // Without a city (or a route): straight on from the start.
    if (route_.empty()) {
        const Vec3 start = from ? from->position() : Vec3(0);
        const Vec3 fwd = from ? from->forward() : kForward;
        // Long enough for the runner at the end of the scene: by default 180 + 16 + 50 = 246 m,
        // while the runner stops at 196 m.
        route_ = {start, start + fwd * (speed * duration + lead + 50)};
    }
}

// Walks the segments, taking each length off d until the rest fits. With segments of 10 m and 20
// m, d = 15 lands 5 m into the second. Beyond the end the last segment is extended, so d = 40
// gives a point 10 m past it. dir receives the unit direction of the segment used.
Vec3 CutSceneDirector::pointAt(float d, Vec3& dir) const {
    dir = kForward;
    for (size_t i = 1; i < route_.size(); ++i) {
        const Vec3 seg = route_[i] - route_[i - 1];
        const float len = glm::length(seg);
        // Repeated points would make the division below divide by zero.
        if (len < 1e-4f) continue;
        dir = seg / len;
        if (d <= len || i + 1 == route_.size()) return route_[i - 1] + dir * d;
        d -= len;
    }
    return route_.empty() ? Vec3(0) : route_.back();
}

// The clamp keeps the crane shot for any time past 12 s: 13 / 4 gives 3, which becomes 2.
int CutSceneDirector::shotAt(float t) const { return std::clamp(int(t / kShotLength), 0, 2); }

void CutSceneDirector::place(float t) {
    // The cars: the heading a few metres on, so that they turn into corners rather than snap.
    auto carAt = [&](GameObject* car, float d, Vec3& pos, Vec3& fwd) {
        Vec3 dir;
        pos = pointAt(d, dir);
        const Vec3 ahead = pointAt(d + 3, dir) - pos;
        fwd = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : dir;
        // The height is dropped from the heading, so the cars stay level on sloping segments.
        if (car) car->setPositionAndRotation(pos, lookRotation(Vec3(fwd.x, 0, fwd.z)));
    };
    Vec3 cop, copFwd, run, runFwd;
    carAt(chaser.get(), speed * t, cop, copFwd);
    carAt(runner.get(), speed * t + lead, run, runFwd);
    GameObject* cam = cameraObject.get();
    if (!cam) return;
    const Vec3 side(copFwd.z, 0, -copFwd.x); // to the police car's right
    Vec3 eye, look;
    switch (shotAt(t)) {
    case 0: // low behind the police car, the runner ahead of it
        eye = cop - copFwd * 7.5f - side * 1.5f + Vec3(0, 1.8f, 0);
        look = glm::mix(cop, run, 0.45f) + Vec3(0, 1, 0);
        break;
    case 1: { // on the kerb, where they will be in the middle of the shot, turning to follow
        Vec3 dir;
        // Does not depend on t, so the camera stands still: by default 15 * 6 + 8 = 98 m along the
        // route, halfway between the cars at 6 s, the middle of this shot.
        const Vec3 mid = pointAt(speed * (kShotLength * 1.5f) + lead * 0.5f, dir);
        eye = mid + Vec3(dir.z, 0, -dir.x) * 6.0f + Vec3(0, 1.4f, 0);
        look = glm::mix(cop, run, 0.5f) + Vec3(0, 0.8f, 0);
        break;
    }
    default: { // a crane rising behind them
        // Seconds since this shot began. From 0 to 4 the camera goes from 11 m behind and 5 m up
        // to 15 m behind and 21 m up.
        const float up = t - 2 * kShotLength;
        eye = cop - copFwd * (11 + up) + Vec3(0, 5 + 4 * up, 0);
        look = run + runFwd * 10.0f;
        break;
    }
    }
    cam->setPosition(eye);
    if (glm::length(look - eye) > 0.1f) cam->setRotation(lookRotation(look - eye));
}

void CutSceneDirector::update() {
    if (leaving_) return;
    elapsed_ += world().time().deltaTime;
    place(elapsed_);
    // The lower of two ramps wins: a one-second fade in from titleFrom and a fade out over the
    // last 0.8 s. By default alpha is 0.5 at 8 s, 1 from 8.5 s and 0.5 again at 11.6 s.
    const float alpha = std::clamp(std::min((elapsed_ - titleFrom) / 1.0f, (duration - elapsed_) / 0.8f), 0.0f, 1.0f);
    if (Text* t = title.get()) t->color.a = alpha;
    // Starts later and rises faster than the title: nothing up to alpha 0.25, full from 0.75.
    if (Text* t = subtitle.get()) t->color.a = std::clamp(alpha * 2 - 0.5f, 0.0f, 1.0f);
    const Input& in = world().input();
    if (elapsed_ >= duration || in.pressed(Action::Confirm) || in.pressed(Action::Back)) skip();
}

void CutSceneDirector::skip() {
    if (leaving_) return;
    leaving_ = true;
    world().loadScene(nextScene);
}

void CutSceneDirector::describe(Describe<CutSceneDirector>& d) {
    d.field("cameraObject", &CutSceneDirector::cameraObject)
        .field("chaser", &CutSceneDirector::chaser)
        .field("runner", &CutSceneDirector::runner)
        .field("focusLandmark", &CutSceneDirector::focusLandmark)
        .field("chaseTo", &CutSceneDirector::chaseTo)
        .field("title", &CutSceneDirector::title)
        .field("subtitle", &CutSceneDirector::subtitle)
        .field("duration", &CutSceneDirector::duration)
        .field("speed", &CutSceneDirector::speed)
        .field("lead", &CutSceneDirector::lead)
        .field("titleFrom", &CutSceneDirector::titleFrom)
        .field("nextScene", &CutSceneDirector::nextScene)
        .op("skip", &CutSceneDirector::skip);
}

} // namespace siren
