#include "game/ProcessState.h"

#include "game/core/GameConstants.h"

namespace siren {

void resetProcessState() {
    // One line per static holder.
    GameConstants::resetToInitial();
}

} // namespace siren
