#pragma once
// A mission's cut scene that shows the drop-off (or the pick-up) happening. On the cut-scene
// object, shown while the player's vehicle is hidden, it drives a copy of the vehicle's look
// (every MeshRenderer of the player's vehicle but the guidance arrow, as the scene opened) in
// along the lane to the kerb and, once it stands, walks the passengers shown (the active children
// with an Animator, as LoadPassenger left them) from its kerb-side door to their places in the
// scene and on into the building (`boarding`: from their places to the door and in), where each
// goes out of sight. The scene's camera (`shotCamera`) stays where it stands and turns to keep the
// car and the walkers in the picture. The copy's light bar flashes in the vehicle's siren mode (the
// steady pattern when its siren is off), without a sound.
//
// The scene's frame is the cut-scene object's: the car stops at `stopAt` facing +Z, coming
// `driveIn` metres from behind; the building lies towards +X.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace siren {

class ArrivalScene final : public Component {
public:
    Ref<GameObject> shotCamera;
    Ref<GameObject> vehicle; // whose look arrives; unset: the gameplay's player vehicle
    Vec3 stopAt{0.2f, 0, 0};
    float driveIn = 22;     // metres
    float arriveTime = 1.5f; // seconds to the stop
    float walkSpeed = 1.8f; // metres a second
    float stagger = 0.4f;   // seconds between passengers stepping out
    float goIn = 2.5f;      // metres on past their place into the building
    bool boarding = false;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    GameObject* car() const { return car_.get(); }
    float elapsed() const { return elapsed_; }

    static void describe(Describe<ArrivalScene>& d);

private:
    struct Walker {
        Ref<GameObject> object;
        Vec3 place{0}; // local, where the scene put it
        Quat facing{1, 0, 0, 0};
    };
    void copyVehicleLook();
    void copyLightBar(const GameObject& source, GameObject& car);
    void placeWalker(Walker& w, size_t index);
    void aimCamera();

    Ref<GameObject> car_;
    std::vector<Walker> walkers_;
    bool gathered_ = false;
    float elapsed_ = 0;
};

} // namespace siren
