/*
 * Paints the icon pixel by pixel from arithmetic alone: each pixel centre is mapped into a unit
 * square, shapes are layered back to front over a transparent start, and signed distances give the
 * soft edges. Colours stay premultiplied while layering and are divided by alpha only when written
 * out as bytes.
 */
#include "app/desktop/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace siren {

namespace {

struct Rgba {
    float r, g, b, a;
};

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy) and radius r.
float roundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    // For half size 0.46 and radius 0.12 around (0.5, 0.5), the point (0.96, 0.5) has qx 0.12 and
    // qy -0.34, giving 0.12 + 0 - 0.12 = 0, on the edge. The centre gives 0 - 0.34 - 0.12 = -0.46,
    // inside.
    float qx = std::abs(x - cx) - hx + r, qy = std::abs(y - cy) - hy + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// `src` has straight colour but `dst` comes out premultiplied, so the caller must divide by alpha
// at the end.
void over(Rgba& dst, Rgba src, float coverage) {
    float a = std::clamp(coverage, 0.0f, 1.0f) * src.a;
    dst.r = src.r * a + dst.r * (1 - a);
    dst.g = src.g * a + dst.g * (1 - a);
    dst.b = src.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
}

} // namespace

std::vector<unsigned char> drawAppIcon(int size) {
    // The buffer follows the clamped size: asking for 8 returns 16 x 16 x 4 = 1024 bytes.
    size = std::clamp(size, 16, 1024);
    std::vector<unsigned char> px(size_t(size) * size_t(size) * 4);
    const float s = float(size), aa = 1.0f / s; // one pixel of antialiasing, in unit coordinates
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            float x = (float(i) + 0.5f) / s, y = (float(j) + 0.5f) / s;
            Rgba c{0, 0, 0, 0};
            // An edge through the pixel centre gives coverage 0.5; half a pixel further in gives
            // 1, half a pixel out gives 0.
            auto fill = [&](float d, Rgba col) { over(c, col, 0.5f - d / aa); };
            fill(roundedBox(x, y, 0.5f, 0.5f, 0.46f, 0.46f, 0.12f), {0.07f, 0.13f, 0.30f, 1});
            // Glow of the two lamps.
            for (auto [lx, col] : {std::pair{0.32f, Rgba{1, 0.15f, 0.1f, 1}}, std::pair{0.68f, Rgba{0.15f, 0.35f, 1, 1}}}) {
                float d = std::hypot(x - lx, y - 0.46f);
                // Fades linearly from 0.55 opacity at the lamp's centre to nothing 0.3 away;
                // painted before the bar and lamps so that they cover it.
                over(c, {col.r, col.g, col.b, 0.55f}, std::max(0.0f, 1 - d / 0.3f));
            }
            fill(roundedBox(x, y, 0.5f, 0.62f, 0.34f, 0.05f, 0.03f), {0.9f, 0.9f, 0.92f, 1}); // bar base
            fill(roundedBox(x, y, 0.32f, 0.5f, 0.15f, 0.08f, 0.05f), {1, 0.2f, 0.15f, 1});     // red lamp
            fill(roundedBox(x, y, 0.68f, 0.5f, 0.15f, 0.08f, 0.05f), {0.2f, 0.4f, 1, 1});      // blue lamp
            fill(roundedBox(x, y, 0.5f, 0.78f, 0.3f, 0.06f, 0.04f), {0.95f, 0.95f, 0.97f, 1}); // roof line
            unsigned char* p = &px[(size_t(j) * size_t(size) + size_t(i)) * 4];
            // An untouched pixel has zero alpha; dividing by 1 instead keeps it at 0 rather than
            // 0/0.
            float a = c.a > 0 ? c.a : 1;
            p[0] = (unsigned char)std::lround(std::clamp(c.r / a, 0.0f, 1.0f) * 255);
            p[1] = (unsigned char)std::lround(std::clamp(c.g / a, 0.0f, 1.0f) * 255);
            p[2] = (unsigned char)std::lround(std::clamp(c.b / a, 0.0f, 1.0f) * 255);
            p[3] = (unsigned char)std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255);
        }
    return px;
}

} // namespace siren
