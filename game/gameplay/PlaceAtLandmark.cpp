/*
 * Moves its object once to a spot measured from a landmark's kerb point, in the landmark's own
 * directions.
 */
#include "game/gameplay/PlaceAtLandmark.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/city/CityBuilder.h"
#include "game/city/CityModel.h"

namespace siren {

void PlaceAtLandmark::describe(Describe<PlaceAtLandmark>& d) {
    d.field("landmark", &PlaceAtLandmark::landmark)
        .field("along", &PlaceAtLandmark::along)
        .field("beside", &PlaceAtLandmark::beside)
        .field("height", &PlaceAtLandmark::height);
}

bool PlaceAtLandmark::placeNow() {
    if (tried_) return onLandmark_;
    // Set before the lookups, so a failed attempt is not repeated either: a call made before the
    // city is built uses up the only try, and start then does nothing.
    tried_ = true;
    const std::string who = "PlaceAtLandmark '" + gameObject().path() + "'";
    CityBuilder* city = world().findObjectOfType<CityBuilder>();
    const CityModel* model = city && city->built() ? city->model().get() : nullptr;
    if (!model) {
        Log::debug(who + ": no city in the scene: keeps its scene position");
        return false;
    }
    const Landmark* lm = model->findLandmark(landmark);
    if (!lm) {
        Log::warning(who + ": field 'landmark': no landmark '" + landmark + "' in the city: keeps its scene position");
        return false;
    }
    Vec3 heading = lm->heading;
    heading.y = 0;
    // Normalising a zero vector would give NaN, so a heading that was vertical or empty falls back
    // to kForward.
    if (glm::length(heading) < 1e-4f) heading = kForward;
    heading = glm::normalize(heading);
    // The order of the operands matters: up +Y crossed with heading +Z gives +X, the right side;
    // swapped, it would give the left. With a kerb point of (100, 0, 50), along 5, beside 2 and
    // height 0.5, the object lands at (102, 0.5, 55).
    const Vec3 right = glm::cross(kUp, heading);
    const Vec3 p = lm->kerbPoint + heading * along + right * beside + Vec3(0, height, 0);
    gameObject().setPositionAndRotation(p, lookRotation(heading));
    onLandmark_ = true;
    return true;
}

} // namespace siren
