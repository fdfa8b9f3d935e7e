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
// The median of the values (0 for none).
double medianOf(std::vector<double> values);

// What the benchmark prints besides the frame times: per-frame medians of the drawing and of each
// stage of the frame, the textures, the time to the first frame and the memory.
struct BenchmarkDetails {
    double draws = 0, triangles = 0, chunkTriangles = 0, chunks = 0, blobShadows = 0;
    double textureMegabytes = 0;
    double stepMs = 0, viewMs = 0, uiMs = 0, swapMs = 0;
    double loadMs = 0;
    double residentMegabytes = 0, peakMegabytes = 0;
};
std::string formatBenchmarkDetails(const BenchmarkDetails& d);
// This process's resident memory now and at its peak (Linux /proc); false where unknown.
bool residentMemory(double& nowMegabytes, double& peakMegabytes);

} // namespace siren
