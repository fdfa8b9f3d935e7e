#pragma once

namespace siren {

// Puts every process-wide value of the game (static holders, single instances) back to its initial
// state, as a fresh process would have it. The automation's `restart` uses it; so do tests.
void resetProcessState();

} // namespace siren
