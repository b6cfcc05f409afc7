/*
 * Gives the fixed 320 x 480 screen bounds and formats colours as "#rrggbbaa" lowercase hex.
 */
#include "geometry.h"

#include <cstdio>

namespace ui {

Rect mainScreenBounds() {
    return {0, 0, 320, 480};
}

std::string Color::hex() const {
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", r, g, b, a);
    return text;
}

}  // namespace ui
