#include "app/ui/MinimapView.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/ui/VisionPalette.h"
#include "game/gameplay/Minimap.h"

namespace siren {

namespace {
// The part of segment a-b inside the circle (centre c, radius r); false when none is.
bool clipToCircle(ImVec2& a, ImVec2& b, ImVec2 c, float r) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float fx = a.x - c.x, fy = a.y - c.y;
    float A = dx * dx + dy * dy, B = 2 * (fx * dx + fy * dy), C = fx * fx + fy * fy - r * r;
    if (A < 1e-9f) return C <= 0;
    float disc = B * B - 4 * A * C;
    if (disc < 0) return false;
    float s = std::sqrt(disc);
    float t0 = std::max(0.0f, (-B - s) / (2 * A)), t1 = std::min(1.0f, (-B + s) / (2 * A));
    if (t0 > t1) return false;
    ImVec2 na(a.x + dx * t0, a.y + dy * t0), nb(a.x + dx * t1, a.y + dy * t1);
    a = na;
    b = nb;
    return true;
}

ImU32 u32(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

} // namespace

void drawMinimap(ImDrawList& list, const Minimap& map, float x0, float y0, float x1, float y1, float uiScale,
                 const VisionPalette& palette) {
    const ImU32 edge = IM_COL32(10, 14, 22, 255); // the dark edge every mark has
    if (!map.hasPlayer || map.range <= 0) return;
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float half = std::min(x1 - x0, y1 - y0) * 0.5f;
    float scale = half / map.range;
    Vec2 c = map.playerPosition;
    // Map ground (x, z) to the panel: east right, north up.
    auto toPanel = [&](Vec2 p) { return ImVec2(cx + (p.x - c.x) * scale, cy - (p.y - c.y) * scale); };
    list.PushClipRect(ImVec2(x0, y0), ImVec2(x1, y1), true);
    float roadWidth = std::max(1.5f, 3.0f * uiScale);
    float reach = map.range * 1.5f;
    for (size_t k = 0; k + 1 < map.roadSegments.size(); k += 2) {
        Vec2 a = map.roadSegments[k], b = map.roadSegments[k + 1];
        // Skip what lies far outside the panel (the city has thousands of segments).
        if (std::min(a.x, b.x) > c.x + reach || std::max(a.x, b.x) < c.x - reach || std::min(a.y, b.y) > c.y + reach ||
            std::max(a.y, b.y) < c.y - reach)
            continue;
        ImVec2 pa = toPanel(a), pb = toPanel(b);
        if (clipToCircle(pa, pb, ImVec2(cx, cy), half - 1)) list.AddLine(pa, pb, u32(kMinimapRoad), roadWidth);
    }
    if (map.route.size() >= 2) {
        // The dark edge under the whole line first, so no joint shows it over the colour.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t k = 0; k + 1 < map.route.size(); ++k) {
                ImVec2 pa = toPanel(map.route[k]), pb = toPanel(map.route[k + 1]);
                if (!clipToCircle(pa, pb, ImVec2(cx, cy), half - 1)) continue;
                if (pass == 0) list.AddLine(pa, pb, edge, roadWidth * 2.6f);
                else list.AddLine(pa, pb, u32(palette.route), roadWidth * 1.6f);
            }
    }
    if (map.hasDestination) {
        ImVec2 d = toPanel(map.destination);
        // Kept on the rim when far away, so the way is always shown.
        float ox = d.x - cx, oy = d.y - cy, len = std::sqrt(ox * ox + oy * oy), rim = half - 8;
        if (len > rim && len > 0) {
            d.x = cx + ox / len * rim;
            d.y = cy + oy / len * rim;
        }
        const float r = 8 * uiScale + 2;
        const ImVec2 top(d.x, d.y - r), right(d.x + r, d.y), bottom(d.x, d.y + r), left(d.x - r, d.y);
        list.AddQuadFilled(top, right, bottom, left, u32(palette.destination));
        list.AddQuad(top, right, bottom, left, edge, std::max(2.0f, 1.5f * uiScale));
        list.AddCircleFilled(d, r * 0.28f, edge);
    }
    float h = glm::radians(map.playerHeading);
    ImVec2 fwd(std::sin(h), -std::cos(h)), side(std::cos(h), std::sin(h));
    float s = 9 * uiScale + 3;
    ImVec2 tip(cx + fwd.x * s, cy + fwd.y * s);
    ImVec2 left(cx - fwd.x * s * 0.6f - side.x * s * 0.6f, cy - fwd.y * s * 0.6f - side.y * s * 0.6f);
    ImVec2 right(cx - fwd.x * s * 0.6f + side.x * s * 0.6f, cy - fwd.y * s * 0.6f + side.y * s * 0.6f);
    list.AddTriangleFilled(tip, left, right, u32(palette.player));
    list.AddTriangle(tip, left, right, edge, std::max(2.0f, 1.5f * uiScale));
    list.PopClipRect();
}

} // namespace siren
