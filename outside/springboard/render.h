// The toggle window of any installed theme drawn into a picture without a browser, for theme authors: the
// theme's own images only (no fallback), what the theme lacks listed, the toggles of the device root's
// configuration (or, when none is enabled, the installed ones) in their current state, drawn as the page
// draws them (page_paint.h), texts included.
#pragma once
#include <optional>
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

struct RenderOptions {
    int scale = 1;                       // device pixels per point: 1, or 2 for a Retina screen
    std::optional<int> screenHeight;     // the screen's height as the device is held (the window's limit)
    std::vector<std::string> infoLines;  // the window's info row
};

RenderedWindow renderWindow(const std::string& theme, const HomeState& state,
                            const RenderOptions& options = {});

}  // namespace springboard
