/*
 * Draws the ads that HouseAdNetwork reports as showing and passes presses on them back to it, both
 * within one call of drawAds. Nothing is remembered here between frames: the network holds the
 * state, and small box functions work out each place anew from the window size. adContainsPoint
 * uses the same banner and MREC boxes, so it agrees with the drawing only when given the same
 * window size.
 */
#include "app/ads/AdOverlayView.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "packages/adsdk/HouseAdNetwork.h"

namespace siren {

namespace {

// Reference layout: 1280 x 720, scaled uniformly to the window.
constexpr float kRefW = 1280.0f, kRefH = 720.0f;
constexpr float kBannerW = 468.0f, kBannerH = 60.0f;
constexpr float kMrecW = 300.0f, kMrecH = 250.0f;
// The bottom share of the window kept for the on-screen steering and pedal controls.
constexpr float kControlsBand = 0.32f;

// Left and top edges belong to the box, right and bottom ones do not, so a box without width or
// height contains no point.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    ImVec2 min() const { return {x, y}; }
    ImVec2 max() const { return {x + w, y + h}; }
};

// The smaller ratio wins, so the reference layout fits both ways: 2340 x 1080 gives min(1.83, 1.5)
// = 1.5.
float scaleFor(float w, float h) { return std::min(w / kRefW, h / kRefH); }

Box bannerBox(float w, float h) {
    const float s = scaleFor(w, h);
    return {(w - kBannerW * s) * 0.5f, 0.0f, kBannerW * s, kBannerH * s};
}

// At 1280 x 720 the bottom edge is 720 * 0.68 = 489.6 and the top 239.6. The band is a share of
// the height, not scaled by s.
Box mrecBox(float w, float h) {
    const float s = scaleFor(w, h);
    const float bottom = h * (1.0f - kControlsBand);
    const float mh = kMrecH * s;
    return {0.0f, std::max(0.0f, bottom - mh), kMrecW * s, mh};
}

Box closeBox(float w, float h) {
    const float s = scaleFor(w, h);
    const float size = 56.0f * s;
    return {w - size - 16.0f * s, 16.0f * s, size, size};
}

Box collectBox(float w, float h) {
    const float s = scaleFor(w, h);
    return {(w - 360.0f * s) * 0.5f, h - 150.0f * s, 360.0f * s, 72.0f * s};
}

ImU32 colour(const AdColor& c, float alpha = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

// y is the text's top. The text is not wrapped and its measured width stops at box.w, so a longer
// one starts near the box's left edge instead of outside it.
void centredText(ImDrawList& list, float size, const Box& box, float y, ImU32 col, const std::string& text) {
    ImFont* font = ImGui::GetFont();
    ImVec2 extent = font->CalcTextSizeA(size, box.w, 0.0f, text.c_str());
    list.AddText(font, size, ImVec2(box.x + (box.w - extent.x) * 0.5f, y), col, text.c_str());
}

// True only in the frame the button goes down. It looks at the position alone, not at ImGui
// windows below the ad.
bool clickedIn(const Box& box) {
    const ImGuiIO& io = ImGui::GetIO();
    return ImGui::IsMouseClicked(ImGuiMouseButton_Left) && box.contains(io.MousePos.x, io.MousePos.y);
}

// A poster in a small view: background, title and tagline.
void drawPoster(ImDrawList& list, const HouseAd& ad, const Box& box, float s) {
    list.AddRectFilled(box.min(), box.max(), colour(ad.background), 6.0f * s);
    const ImU32 fg = colour(ad.foreground);
    // The MREC is tall (250 > 150), the banner is not (60 < 234): it gets smaller text, set
    // closer, and no vehicle line.
    const bool tall = box.h > box.w * 0.5f;
    centredText(list, (tall ? 30.0f : 22.0f) * s, box, box.y + (tall ? 40.0f : 6.0f) * s, fg, ad.title);
    centredText(list, (tall ? 20.0f : 16.0f) * s, box, box.y + (tall ? 110.0f : 34.0f) * s, colour(ad.foreground, 0.8f),
                ad.tagline);
    if (tall && !ad.vehicle.empty())
        centredText(list, 18.0f * s, box, box.y + box.h - 44.0f * s, colour(ad.foreground, 0.7f), ad.vehicle);
    list.AddText(ImGui::GetFont(), 12.0f * s, ImVec2(box.x + 4.0f * s, box.y + 2.0f * s), colour(ad.foreground, 0.6f),
                 "Ad");
}

void drawOverlay(HouseAdNetwork& network, const AdOverlay& overlay, ImDrawList& list, float w, float h) {
    const float s = scaleFor(w, h);
    const Box screen{0, 0, w, h};
    const HouseAd& ad = overlay.ad;
    list.AddRectFilled(screen.min(), screen.max(), colour(ad.background));
    const ImU32 fg = colour(ad.foreground);
    centredText(list, 64.0f * s, screen, h * 0.28f, fg, ad.title);
    centredText(list, 30.0f * s, screen, h * 0.28f + 90.0f * s, colour(ad.foreground, 0.85f), ad.tagline);
    if (!ad.vehicle.empty()) centredText(list, 26.0f * s, screen, h * 0.28f + 150.0f * s, colour(ad.foreground, 0.7f), ad.vehicle);
    list.AddText(ImGui::GetFont(), 18.0f * s, ImVec2(16.0f * s, 16.0f * s), colour(ad.foreground, 0.6f), "Ad");

    // Also guards the division below against a watch time of zero.
    const bool rewarded = overlay.requiredWatchSeconds > 0.0;
    if (rewarded) {
        const float progress = float(std::clamp(overlay.elapsedSeconds / overlay.requiredWatchSeconds, 0.0, 1.0));
        const Box bar{w * 0.2f, h - 40.0f * s, w * 0.6f, 10.0f * s};
        list.AddRectFilled(bar.min(), bar.max(), IM_COL32(255, 255, 255, 60), 5.0f * s);
        list.AddRectFilled(bar.min(), ImVec2(bar.x + bar.w * progress, bar.y + bar.h), fg, 5.0f * s);
        if (!overlay.rewardEarned) {
            // Rounds up: 12.3 s of 30 leave 17.7, shown as 18. The max shows 0 if the time is up
            // before rewardEarned is set.
            const int left = int(std::ceil(overlay.requiredWatchSeconds - overlay.elapsedSeconds));
            char text[64];
            std::snprintf(text, sizeof text, "Reward in %d s", std::max(left, 0));
            centredText(list, 24.0f * s, screen, h - 80.0f * s, fg, text);
        }
    }

    // Close: for a rewarded ad not yet earned this gives up the reward.
    const Box close = closeBox(w, h);
    list.AddRectFilled(close.min(), close.max(), IM_COL32(0, 0, 0, 140), close.w * 0.5f);
    const float pad = close.w * 0.3f;
    list.AddLine(ImVec2(close.x + pad, close.y + pad), ImVec2(close.x + close.w - pad, close.y + close.h - pad), fg, 3.0f * s);
    list.AddLine(ImVec2(close.x + close.w - pad, close.y + pad), ImVec2(close.x + pad, close.y + close.h - pad), fg, 3.0f * s);

    const bool canCollect = rewarded && overlay.rewardEarned;
    const Box collect = collectBox(w, h);
    if (canCollect) {
        list.AddRectFilled(collect.min(), collect.max(), fg, 12.0f * s);
        centredText(list, 28.0f * s, collect, collect.y + (collect.h - 28.0f * s) * 0.5f, colour(ad.background),
                    "Collect reward");
    }

    // Both buttons lie inside the screen box, so they must be tested first; otherwise a press on
    // them would count as a click on the ad. Until the reward is earned, a press where the collect
    // button will appear does count as one.
    if (clickedIn(close)) {
        network.closeOverlay();
    } else if (canCollect && clickedIn(collect)) {
        network.finishOverlay();
    } else if (clickedIn(screen)) {
        network.clickOverlay();
    }
}

} // namespace

bool adCoversScreen(const HouseAdNetwork& network) { return network.currentOverlay().has_value(); }

// With a full-screen ad each point counts, even one outside the window.
bool adContainsPoint(const HouseAdNetwork& network, float windowW, float windowH, float x, float y) {
    if (adCoversScreen(network)) return true;
    if (network.bannerVisible() && bannerBox(windowW, windowH).contains(x, y)) return true;
    return network.mrecVisible() && mrecBox(windowW, windowH).contains(x, y);
}

void drawAds(HouseAdNetwork& network, float windowW, float windowH) {
    if (windowW <= 0 || windowH <= 0) return;
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    const float s = scaleFor(windowW, windowH);
    if (std::optional<AdOverlay> overlay = network.currentOverlay()) {
        // The overlay covers the banner and MREC too; nothing below it takes clicks.
        drawOverlay(network, *overlay, list, windowW, windowH);
        // Needed even when the press has just closed the ad: clickedIn stays true for this frame,
        // so a banner below would take the same press.
        return;
    }
    if (network.bannerVisible()) {
        const Box box = bannerBox(windowW, windowH);
        drawPoster(list, *network.banner().ad, box, s);
        if (clickedIn(box)) network.clickBanner();
    }
    // The banner ends within the top twelfth of the window and the MREC starts about a third of
    // the way down or lower, so one press cannot hit both.
    if (network.mrecVisible()) {
        const Box box = mrecBox(windowW, windowH);
        drawPoster(list, *network.mrec().ad, box, s);
        if (clickedIn(box)) network.clickMRec();
    }
}

} // namespace siren
