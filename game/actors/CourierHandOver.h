#pragma once
// The pizza courier's hand-over, on the courier beside his PizzaGuy: when the free run's pick-up is
// at his shop (a destination tagged "free" within `pickUpNear` metres of his doorway), once he
// stands at the kerb and the player's vehicle has pulled up beside him (within `reach` metres,
// slower than `slowSpeed`), the box is handed over: it leaves his hands (the model's "Box" part hidden, the hand targets
// let go) and he waves for `waveSeconds`. When the player has driven more than `resetBeyond`
// metres away, he is back in his doorway with the next box, ready for the next pick-up.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace siren {

class PizzaGuy;
class World;

// A destination of the free run (tagged "free", active) within `radius` metres of `at`.
bool freeDestinationNear(const World& world, Vec3 at, float radius);

class CourierHandOver final : public Component {
public:
    float pickUpNear = 15;
    float reach = 7;
    float slowSpeed = 2.5f;    // metres a second
    float waveSeconds = 2;
    float resetBeyond = 80;

    bool handedOver() const { return handedOver_; }

    void start() override;
    void update() override;

    static void describe(Describe<CourierHandOver>& d);

private:
    void handOver(PizzaGuy& guy);
    void backToTheDoor(PizzaGuy& guy);

    Ref<PizzaGuy> guy_;
    Ref<GameObject> rightHand_, leftHand_;
    Vec3 door_{0};
    Quat doorRotation_{1, 0, 0, 0};
    Vec3 lastPlayer_{0};
    bool seenPlayer_ = false;
    bool handedOver_ = false;
    bool expecting_ = false; // the pick-up is (or was, until the player reached it) at his shop
    float waving_ = 0;
};

} // namespace siren
