#pragma once
// The platform of tests and headless runs: a clock that moves only when told, an injectable time
// zone and network answer, seeded random numbers that repeat on every build, and addresses that are
// recorded instead of opened.
#include "engine/platform/Platform.h"
#include "engine/platform/TimeZone.h"

#include <random>
#include <string>
#include <vector>

namespace siren {

class HeadlessPlatform : public Platform {
public:
    // The clock starts at the real current time and then stands still; the zone is the process's
    // local zone; random numbers come from seed 0; the network answers "local area network".
    HeadlessPlatform();

    TimePoint now() const override { return now_; }
    int utcOffsetAt(TimePoint t) const override { return zone_.offsetAt(t); }
    void setNow(TimePoint t) { now_ = t; }
    void advance(std::chrono::system_clock::duration d) { now_ += d; }
    void setTimeZone(TimeZone zone) { zone_ = std::move(zone); }

    int randomInt(int minInclusive, int maxExclusive) override;
    float randomFloat(float minInclusive, float maxInclusive) override;
    void seedRandom(uint64_t seed) override { random_.seed(seed); }

    Reachability internetReachability() const override { return reachability_; }
    void setReachability(Reachability r) { reachability_ = r; }

    // Records the address; refused ones (see UrlOpener::isAllowed) are logged and listed apart.
    bool openUrl(const std::string& url) override;
    // The last address accepted for opening; empty when none was.
    const std::string& lastOpenedUrl() const { return lastOpenedUrl_; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    const std::vector<std::string>& refusedUrls() const { return refusedUrls_; }

private:
    TimePoint now_;
    TimeZone zone_;
    std::mt19937_64 random_{0};
    Reachability reachability_ = Reachability::ViaLocalAreaNetwork;
    std::string lastOpenedUrl_;
    std::vector<std::string> openedUrls_;
    std::vector<std::string> refusedUrls_;
};

} // namespace siren
