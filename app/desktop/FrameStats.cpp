#include "app/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace siren {

namespace {
// Nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double p) {
    size_t rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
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
    s.medianMs = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) * 0.5;
    s.p95Ms = percentile(ms, 95);
    s.p99Ms = percentile(ms, 99);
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

} // namespace siren
