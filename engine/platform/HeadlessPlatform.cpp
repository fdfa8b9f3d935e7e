/*
 * Draws ints and floats from one shared generator, so the order of mixed calls affects the
 * results, and puts addresses through the check that UrlOpener::open uses, recording them by
 * outcome.
 */
#include "engine/platform/HeadlessPlatform.h"

#include "engine/core/Log.h"
#include "engine/platform/UniformRandom.h"
#include "engine/platform/UrlOpener.h"

namespace siren {

HeadlessPlatform::HeadlessPlatform() : now_(std::chrono::system_clock::now()), zone_(TimeZone::processLocal()) {}

int HeadlessPlatform::randomInt(int minInclusive, int maxExclusive) {
    return uniformInt(random_, minInclusive, maxExclusive);
}

float HeadlessPlatform::randomFloat(float minInclusive, float maxInclusive) {
    return uniformFloat(random_, minInclusive, maxInclusive);
}

bool HeadlessPlatform::openUrl(const std::string& url) {
    std::string why;
    if (!UrlOpener::isAllowed(url, why)) {
        refusedUrls_.push_back(url);
        Log::warning("Refused to open \"" + UrlOpener::forLog(url) + "\": " + why);
        return false;
    }
    // A refusal has returned by now, so lastOpenedUrl_ keeps the address accepted before it.
    lastOpenedUrl_ = url;
    openedUrls_.push_back(url);
    return true;
}

} // namespace siren
