#pragma once
// The platform services of the desktop program: the real clock and the process's time zone, a
// seedable random source, "always reachable" for the network (a desktop has no cheap, honest
// probe; the ad stand-in decides offline behaviour itself), and addresses opened with xdg-open
// (http/https only, never through a shell). Orientation and frame-rate requests are kept for the
// window loop, which honours them where a desktop can. The debug log goes to stderr meanwhile.
#include <random>

#include "engine/platform/Platform.h"
#include "engine/platform/StderrLogSink.h"
#include "engine/platform/TimeZone.h"
#include "engine/platform/UrlOpener.h"

namespace siren {

class DesktopPlatform : public Platform {
public:
    DesktopPlatform();

    TimePoint now() const override { return std::chrono::system_clock::now(); }
    int utcOffsetAt(TimePoint t) const override { return zone_.offsetAt(t); }

    int randomInt(int minInclusive, int maxExclusive) override;
    float randomFloat(float minInclusive, float maxInclusive) override;
    void seedRandom(uint64_t seed) override { random_.seed(seed); }

    Reachability internetReachability() const override { return Reachability::ViaLocalAreaNetwork; }
    bool openUrl(const std::string& url) override { return opener_.open(url); }

private:
    StderrLogSink log_; // the desktop's debug log, for as long as the platform lives
    TimeZone zone_;
    std::mt19937_64 random_;
    UrlOpener opener_;
};

} // namespace siren
