// How the home screen's things appear in the page's scene (JSON) and in the text form: icons, placed
// elements of the window and widget, and the names the text form gives to theme pictures.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "layout.h"

namespace springboard {

// "/file/<percent-encoded device path>", where the server hands out files of the device root; "" for "".
std::string fileUrl(const std::string& devicePath);
// A theme picture as the text form names it: the path inside the themes folder ("Midnight/SSH/on.png").
std::string pictureName(const std::string& devicePath);

nlohmann::json iconJson(const Icon& icon);
// The window or widget placed with its top left corner at (x, y) of the screen; the toggles named in
// `holdShown` carry the hold indicator.
nlohmann::json layoutJson(const WindowLayout& layout, int x, int y,
                          const std::vector<std::string>& holdShown);
// Whether `element` is the picture of a toggle named in `holdShown`.
bool showsHold(const Element& element, const std::vector<std::string>& holdShown);

}  // namespace springboard
