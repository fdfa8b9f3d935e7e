/*
 * Breaks a text into measured lines, places them in a rectangle and searches for the largest size
 * that still fits there. layoutText has breakLines cut the string, may have it cut again at a
 * reduced size, then positions each line and gathers the box round those with any width.
 * fittedTextSize runs that same layout at trial sizes, so its answer agrees with what is drawn.
 * Nothing is kept between calls.
 */
#include "app/ui/UiText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <imgui.h>

#include "engine/ui/Text.h"

namespace siren {

namespace {

// Each pass moves p forward, since an empty line arises only at a newline, which is then skipped.
// "a\n\nb" gives "a", an empty line and "b"; a newline at the very end adds no further line.
void breakLines(ImFont& font, const std::string& s, float size, float wrap, std::vector<TextLine>& out) {
    const char* p = s.c_str();
    const char* end = p + s.size();
    float scale = size / font.FontSize;
    while (p < end) {
        const char* nl = std::find(p, end, '\n');
        const char* lineEnd = nl;
        if (wrap < FLT_MAX) {
            const char* w = font.CalcWordWrapPositionA(scale, p, nl, wrap);
            if (w > p && w < nl) lineEnd = w;
        }
        TextLine line;
        line.begin = p;
        line.end = lineEnd;
        line.width = font.CalcTextSizeA(size, FLT_MAX, 0, p, lineEnd).x;
        out.push_back(line);
        p = lineEnd;
        if (p < end && (*p == '\n' || *p == ' ')) ++p;
    }
}

} // namespace

TextBlock layoutText(ImFont& font, const Text& tx, float x0, float y0, float x1, float y1, float pixelSize) {
    TextBlock block;
    if (tx.text.empty() || !std::isfinite(pixelSize) || pixelSize < 1) return block;
    float size = std::min(pixelSize, 2000.0f);
    const float width = x1 - x0;
    const float wrap = tx.wrap && width > 0 ? width : FLT_MAX;
    breakLines(font, tx.text, size, wrap, block.lines);
    if (tx.shrinkToFit && width > 0) {
        float widest = 0;
        for (auto& l : block.lines) widest = std::max(widest, l.width);
        if (widest > width) {
            // A widest line of 200 at 40 px in a width of 100 gives 20 px. This is one
            // proportional step; the new widths are not checked again.
            float fitted = std::max(1.0f, size * width / widest);
            block.lines.clear();
            breakLines(font, tx.text, fitted, wrap, block.lines);
            size = fitted;
        }
    }
    block.size = size;
    block.lineHeight = size * 1.15f;
    float y = y0 + ((y1 - y0) - block.lineHeight * float(block.lines.size())) * 0.5f;
    bool first = true;
    for (auto& l : block.lines) {
        l.x = x0;
        if (tx.align == "center") l.x += (width - l.width) * 0.5f;
        else if (tx.align == "right") l.x = x1 - l.width;
        l.y = y + (block.lineHeight - size) * 0.5f;
        y += block.lineHeight;
        // A blank line keeps its height in the block but stays out of the box.
        if (l.width <= 0) continue;
        float top = l.y, bottom = l.y + size;
        if (first) block.minX = l.x, block.maxX = l.x + l.width, block.minY = top, block.maxY = bottom, first = false;
        block.minX = std::min(block.minX, l.x);
        block.maxX = std::max(block.maxX, l.x + l.width);
        block.minY = std::min(block.minY, top);
        block.maxY = std::max(block.maxY, bottom);
    }
    if (first) block.lines.clear(); // nothing but blanks
    return block;
}

namespace {
bool blockFits(const TextBlock& b, float x0, float y0, float x1, float y1) {
    return b.empty() || (b.minX >= x0 && b.maxX <= x1 && b.minY >= y0 && b.maxY <= y1);
}
} // namespace

float fittedTextSize(ImFont& font, const Text& text, float x0, float y0, float x1, float y1, float baseSize,
                     float textScale) {
    const float target = baseSize * textScale;
    if (textScale <= 1 || text.text.empty() || x1 <= x0 || y1 <= y0) return std::max(target, 0.0f);
    if (blockFits(layoutText(font, text, x0, y0, x1, y1, target), x0, y0, x1, y1)) return target;
    // The largest size between the two that fits, to a tenth of a pixel or so.
    float lo = baseSize, hi = target;
    // Seven halvings leave 1/128 of the range: from 20 to 30 px, about 0.08 px. lo starts
    // untested, so baseSize comes back when no trial fits.
    for (int k = 0; k < 7; ++k) {
        float mid = (lo + hi) * 0.5f;
        if (blockFits(layoutText(font, text, x0, y0, x1, y1, mid), x0, y0, x1, y1)) lo = mid;
        else hi = mid;
    }
    return lo;
}

} // namespace siren
