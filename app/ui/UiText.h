#pragma once
// Where a Text element's lines sit on the screen: wrapped at its rectangle's width when it wraps,
// each line aligned on its own, the block centred on the rectangle's height. A text that shrinks to
// fit is drawn smaller where its longest line would be wider than the rectangle. The drawer draws
// these lines; layout checks measure them (what is drawn may reach beyond the rectangle).
#include <vector>

struct ImFont;

namespace siren {

class Text;

struct TextLine {
    const char* begin = nullptr;
    const char* end = nullptr;
    float x = 0, y = 0; // top left of the line's glyphs, window pixels
    float width = 0;
};

struct TextBlock {
    float size = 0;     // pixel size of the glyphs
    float lineHeight = 0;
    std::vector<TextLine> lines;
    // The box round every line: what the text covers on screen (empty without lines).
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty() const { return lines.empty(); }
};

// `x0..y1`: the element's rectangle in window pixels; `pixelSize`: the font size there (the
// element's fontSize times the UI scale and the player's text size). The lines point into
// text.text, which must outlive the block.
TextBlock layoutText(ImFont& font, const Text& text, float x0, float y0, float x1, float y1, float pixelSize);

// The player's larger text size for a text whose size at 100 % is `baseSize`: as large as
// baseSize * textScale, but only as far as its lines still fit its rectangle (wrapped as they
// are drawn); never smaller than baseSize. So larger text never spills onto its neighbours.
float fittedTextSize(ImFont& font, const Text& text, float x0, float y0, float x1, float y1, float baseSize,
                     float textScale);

} // namespace siren
