// The toggle window of any installed theme drawn into a picture without a browser, for theme authors: the
// theme's own images only (no fallback), what the theme lacks listed, the toggles of the device root's
// configuration (or, when none is enabled, the installed ones) in their current state. Texts are not drawn.
#pragma once
#include <string>
#include <vector>

#include "bitmap.h"
#include "home_state.h"
#include "layout.h"

namespace springboard {

struct RenderedWindow {
    Bitmap picture;
    WindowLayout layout;
    std::vector<std::string> missing;          // required images the theme lacks (blank in the picture)
    std::vector<std::string> borrowedToggles;  // toggles drawn with Default's pictures
    std::vector<std::string> blankToggles;     // toggles no theme has pictures for
};

RenderedWindow renderWindow(const std::string& theme, const HomeState& state);

// Draws a layout's pictures in order; arrows and panels in `accent`.
Bitmap drawLayout(const WindowLayout& layout, Pixel accent);

}  // namespace springboard
