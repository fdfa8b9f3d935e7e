/*
 * Reduces raw frame times to benchmark figures, formats them as text and reads the process's
 * memory from /proc. The vectors are taken by value, so sorting them leaves the caller's samples
 * in their order.
 */
#include "app/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>

namespace siren {

namespace {
// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double p) {
    // With 50 samples p95 has rank ceil(47.5) = 48, which is index 47.
    size_t rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
    // Keeps rank - 1 inside the vector, which must not be empty; computeFrameStats() returns early
    // in that case.
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}
} // namespace

FrameStats computeFrameStats(std::vector<double> ms) {
    FrameStats s;
    if (ms.empty()) return s;
    s.frames = int(ms.size());
    double total = std::accumulate(ms.begin(), ms.end(), 0.0);
    std::sort(ms.begin(), ms.end());
    size_t n = ms.size();
    // An even count averages the middle two: 10, 12, 14 and 30 ms give 13.
    s.medianMs = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) * 0.5;
    s.p95Ms = percentile(ms, 95);
    s.p99Ms = percentile(ms, 99);
    // Frames over total time, not a mean of rates: 10 and 30 ms give 2 * 1000 / 40 = 50 fps.
    s.averageFps = total > 0 ? double(n) * 1000.0 / total : 0;
    return s;
}

std::string formatFrameStats(const FrameStats& s, int width, int height) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "benchmark: %d frames at %dx%d\n"
                  "frame time: median %.2f ms, p95 %.2f ms, p99 %.2f ms\n"
                  "average: %.1f fps\n",
                  s.frames, width, height, s.medianMs, s.p95Ms, s.p99Ms, s.averageFps);
    return buf;
}

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

std::string formatBenchmarkDetails(const BenchmarkDetails& d) {
    char buf[640];
    std::snprintf(buf, sizeof buf,
                  "drawn per frame (median): %.0f draws, %.0f triangles (%.0f in %.0f city chunks), %.0f blob shadows\n"
                  "textures: %.1f MB\n"
                  "stages (median ms): game step %.2f, 3D view %.2f, UI %.2f, swap %.2f\n"
                  "loading to the first drawn frame: %.0f ms\n"
                  "memory: %.0f MB resident (peak %.0f MB)\n",
                  d.draws, d.triangles, d.chunkTriangles, d.chunks, d.blobShadows, d.textureMegabytes, d.stepMs, d.viewMs, d.uiMs,
                  d.swapMs, d.loadMs, d.residentMegabytes, d.peakMegabytes);
    return buf;
}

bool residentMemory(double& now, double& peak) {
    std::ifstream in("/proc/self/status");
    if (!in) return false;
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        double kb = 0;
        // Values that are not numbers leave kb at 0, which does no harm as only the two keys below
        // use it.
        fields >> key >> kb;
        if (key == "VmRSS:") {
            now = kb / 1024.0;
            found = true;
        } else if (key == "VmHWM:") {
            peak = kb / 1024.0;
        }
    }
    // Tells only whether the present figure was found; each output is left untouched if its line
    // is absent.
    return found;
}

} // namespace siren
