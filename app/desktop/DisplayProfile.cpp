/*
 * Derives the phone's density, insets and window size from the room available, using one factor
 * for both directions to keep its proportions.
 */
#include "app/desktop/DisplayProfile.h"

#include <algorithm>

namespace siren {

DisplayProfile DisplayProfile::phoneIn(int windowWidth) {
    DisplayProfile p;
    p.phone = true;
    // A window 1170 wide gives 0.5, so 45 pixels of inset.
    const float shown = windowWidth > 0 ? float(windowWidth) / float(kPhoneWidth) : 1.0f;
    p.pixelsPerMillimetre = kPhonePixelsPerInch / 25.4f * shown;
    p.safeInsetPixels = kPhoneCutOutPixels * shown;
    return p;
}

void DisplayProfile::phoneWindowSize(int maxWidth, int maxHeight, int& width, int& height) {
    float fit = 1.0f;
    if (maxWidth > 0 && maxHeight > 0)
        fit = std::min({1.0f, float(maxWidth) / float(kPhoneWidth), float(maxHeight) / float(kPhoneHeight)});
    width = std::max(1, int(float(kPhoneWidth) * fit));
    height = std::max(1, int(float(kPhoneHeight) * fit));
}

} // namespace siren
