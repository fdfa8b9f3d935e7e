/*
 * While there is a target, measures the distance to it each frame and beyond 5 m turns the object
 * and rewrites the label; the label's anchor is set to this object at any distance.
 */
#include "game/actors/MyLookAt.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/WorldAnchor.h"
#include "game/actors/MovingArrow.h"

namespace siren {

std::string MyLookAt::distanceText(float metres) {
    // With the default rounding mode 12.5 gives "12 M" and 13.5 gives "14 M"; the integer cast
    // keeps to_string from printing decimals.
    return std::to_string(static_cast<long long>(std::nearbyint(double(metres)))) + " M";
}

void MyLookAt::lateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    Vec3 dir = t->position() - gameObject().position();
    distance = glm::length(dir);
    if (distance > 5) {
        gameObject().setRotation(lookRotation(dir));
        if (Text* txt = distTxt.get()) txt->text = distanceText(distance);
    }
    // The label stays with the arrow of the vehicle in play (only an active marker gets here).
    if (Text* txt = distTxt.get())
        if (auto* anchor = txt->gameObject().getComponent<WorldAnchor>()) anchor->target = gameObject().ref();
}

void MyLookAt::describe(Describe<MyLookAt>& d) {
    d.field("target", &MyLookAt::target).field("distance", &MyLookAt::distance).field("distTxt", &MyLookAt::distTxt);
}

} // namespace siren
