#pragma once
// The window's frames in whole steps of the world: however fast the display runs, the world
// advances in frames of exactly 1/60 s, as headless runs do, so a run in the window repeats
// exactly from its recording. Each display frame asks how many world frames are due; the rest of a
// step waits for the next display frame. A display running at about 60 Hz (within half a
// millisecond) gets one frame each time, so vsync jitter never makes a frame of two steps and one
// of none.
namespace siren {

class FixedStepClock {
public:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr int kMaxStepsPerCall = 6; // more than 0.1 s behind: the game runs slower instead

    // Real seconds since the last call: the world frames to run now.
    int advance(double realSeconds);
    // Forget time owed (after a pause: the world should not rush to catch up).
    void reset() { owed_ = 0; }

private:
    double owed_ = 0;
};

} // namespace siren
