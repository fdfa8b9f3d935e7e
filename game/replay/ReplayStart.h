#pragma once
// Puts a fresh World (systems installed, no scene loaded yet) where a recorded run found its own:
// the shared and stored values, the world's and the platform's clocks, the input, the random seed,
// the ad wrapper (made again from its template and started on the tape's network) and the
// automation's autopilot. The runtime then loads the run's scene, as the recorded run did.
namespace siren {

class Platform;
class World;
struct Replay;

void startFromReplay(World& world, Platform& platform, const Replay& replay);

} // namespace siren
