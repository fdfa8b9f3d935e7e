#include "game/actors/LoadPassenger.h"

#include "engine/core/GameObject.h"
#include "game/core/GameConstants.h"

namespace siren {

void LoadPassenger::onEnable() {
    int shown; // index of the model to show, -1 for none
    switch (GameConstants::activePassenger) {
    case 0: shown = -1; break;
    case 2: shown = 1; break;
    case 3: shown = 2; break;
    default: shown = 0; break; // 1, and any value out of range, shows the first model
    }
    for (size_t k = 0; k < passenger.size() && k < 3; ++k)
        if (GameObject* m = passenger[k].get()) m->setActive(int(k) == shown);
}

} // namespace siren
