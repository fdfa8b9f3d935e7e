#include "game/ProcessState.h"

namespace siren {

void resetProcessState() {
    // One line per static holder, e.g. GameConstants::resetToInitial();
}

} // namespace siren
