// `springboard --render`: the window or the widget drawn into a PNG without a browser, for theme authors and
// for anyone trying a set-up; what a theme lacks is listed on standard output.
#pragma once
#include <string>

namespace springboard {

struct RenderRequest {
    std::string what;   // "window", "widget" or "gallery"
    std::string theme;  // the window's theme; "" draws what the root's home screen shows
    std::string out;    // the PNG file, or the gallery's folder (a real path)
    int scale = 1;
    bool landscape = false;
};

// The exit status: 0 drawn, 1 not drawn, 2 a wrong request, 3 drawn but the theme lacks images.
int runRender(const RenderRequest& request);

}  // namespace springboard
