#include "game/gameplay/VehicleLink.h"

#include "engine/core/GameObject.h"

namespace siren::vehicle_link {

// Until the vehicle package lands: the camera and sirens are left alone.
void followWithCamera(GameObject&, GameObject&) {}
void toggleSiren(GameObject&) {}

} // namespace siren::vehicle_link
