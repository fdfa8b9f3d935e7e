#pragma once
// The few calls gameplay makes into the vehicle package, in one place.
namespace siren {

class GameObject;

namespace vehicle_link {

// The chase camera on `camera` follows `target` from now on.
void followWithCamera(GameObject& camera, GameObject& target);
// The police siren on `sirenObject`: its on mode goes to its off mode and the other way round;
// any other mode stays.
void toggleSiren(GameObject& sirenObject);

} // namespace vehicle_link
} // namespace siren
