#include "game/ProcessState.h"

#include "game/core/GameConstants.h"
#include "game/frontend/BgSoundController.h"

namespace siren {

void resetProcessState() {
    // One line per static holder.
    GameConstants::resetToInitial();
    BgSoundController::resetForNewProcess();
}

} // namespace siren
