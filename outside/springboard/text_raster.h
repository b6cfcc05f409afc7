// The window's texts drawn into a picture with FreeType, from the very font files the page is served with,
// placed as the browser places one line of text: its unhinted advances and kerning, its baseline in the line
// box, centred, or cut with an ellipsis when it does not fit. Anti-aliasing is FreeType's own, so edges of
// glyphs may differ slightly from a browser's; shapes and positions do not.
#pragma once
#include <string_view>

#include "bitmap.h"

namespace springboard {

struct TextStyle {
    double size = 11;     // CSS pixels
    int lineHeight = 13;  // CSS pixels
    bool bold = false;
    Pixel colour{255, 255, 255, 255};
    bool shadow = false;  // the page's label shadow: one pixel down, blurred by one, black at 80%
    bool centred = true;  // or from the box's left edge
};

// Draws `text` as one line into `box` (CSS pixels, the line box at its top) of a picture drawn at `scale`
// device pixels per CSS pixel, clipped to the box. False when the font cannot be read (nothing is drawn).
bool drawTextLine(Bitmap& target, Rect box, std::string_view text, const TextStyle& style, int scale);

// The width of `text` in device pixels at `scale`, as drawTextLine lays it out (before any ellipsis).
double textWidth(std::string_view text, const TextStyle& style, int scale);

}  // namespace springboard
