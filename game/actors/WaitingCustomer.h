#pragma once
// A customer at a delivery address of the free run, on a person at the door: while the run's
// delivery is to this address (a destination tagged "free" within `destinationNear` metres) and
// the player's vehicle is within `waveWithin` metres, the customer waves it in (the Animator's
// "cheer"), and goes on waving for `thanksSeconds` once it has delivered; otherwise stands waiting.
#include "engine/core/Component.h"

namespace siren {

class WaitingCustomer final : public Component {
public:
    float destinationNear = 15;
    float waveWithin = 40;
    float thanksSeconds = 3;

    bool waving() const { return waving_; }

    void update() override;

    static void describe(Describe<WaitingCustomer>& d) {
        d.field("destinationNear", &WaitingCustomer::destinationNear)
            .field("waveWithin", &WaitingCustomer::waveWithin)
            .field("thanksSeconds", &WaitingCustomer::thanksSeconds);
    }

private:
    bool waving_ = false;
    float thanks_ = 0; // seconds of waving left after the delivery
    bool pendingBefore_ = false;
};

} // namespace siren
