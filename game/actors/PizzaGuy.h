#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace siren {

class Collider;

// A delivery character carrying its load with both hands pinned to targets; it stops walking at a
// zone tagged "stop".
class PizzaGuy : public Component {
public:
    Ref<Animator> anim;
    Ref<GameObject> rightHandIK;
    Ref<GameObject> leftHandIK;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onAnimatorIK() override;

    static void describe(Describe<PizzaGuy>& d) {
        d.field("anim", &PizzaGuy::anim).field("rightHandIK", &PizzaGuy::rightHandIK).field("leftHandIK", &PizzaGuy::leftHandIK);
    }
};

} // namespace siren
