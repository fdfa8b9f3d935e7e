#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace siren {

class Collider;

// A delivery character carrying its load with both hands pinned to targets; it stops walking at a
// zone tagged "stop".
// The walk carries him forward at `walkSpeed` (what the walk's own steps cover; 0 stands him
// still). He sets off once the player is within `setOffWithin` metres (0: at once), so that a
// courier steps out of his shop as the car pulls up, and stops at the "stop" zone, or after
// `walkLimit` metres should he never meet one.
class PizzaGuy : public Component {
public:
    Ref<Animator> anim;
    Ref<GameObject> rightHandIK;
    Ref<GameObject> leftHandIK;
    float walkSpeed = 0;
    float setOffWithin = 0;
    float walkLimit = 12;

    bool walking() const { return walking_; }
    bool stopped() const;
    // Standing where he is, ready to set off again (his next delivery).
    void restart();

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onAnimatorIK() override;

    static void describe(Describe<PizzaGuy>& d) {
        d.field("anim", &PizzaGuy::anim)
            .field("rightHandIK", &PizzaGuy::rightHandIK)
            .field("leftHandIK", &PizzaGuy::leftHandIK)
            .field("walkSpeed", &PizzaGuy::walkSpeed)
            .field("setOffWithin", &PizzaGuy::setOffWithin)
            .field("walkLimit", &PizzaGuy::walkLimit);
    }

private:
    bool walking_ = false;
    float walked_ = 0;
};

} // namespace siren
