#pragma once
// Frame-time figures for the benchmark: median and tail percentiles (nearest rank) and the average
// frame rate over the whole run.
#include <string>
#include <vector>

namespace siren {

struct FrameStats {
    int frames = 0;
    double medianMs = 0, p95Ms = 0, p99Ms = 0;
    double averageFps = 0;
};

FrameStats computeFrameStats(std::vector<double> frameMs);
std::string formatFrameStats(const FrameStats& s, int width, int height);

} // namespace siren
