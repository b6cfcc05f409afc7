/*
 * Turns home-screen things into the page's JSON scene and into names for the text form. fileUrl
 * maps a device path to the server's /file URL, and pictureName shortens a theme picture's path.
 * layoutJson writes each placed element with its kind, frame, text and action; it adds picture
 * URLs for images and pictured buttons, and on and hold flags for toggles. showsHold is shared
 * with the text form, so both mark the same toggles.
 */
#include "scene_json.h"

#include <algorithm>

#include "contract/folders.h"
#include "foundation/files.h"
#include "foundation/strings.h"
#include "retina_image.h"

namespace springboard {
namespace {

using json = nlohmann::json;

const char* kindName(Element::Kind kind) {
    switch (kind) {
        case Element::Kind::Image:
            return "image";
        case Element::Kind::Label:
            return "label";
        case Element::Kind::Button:
            return "button";
        case Element::Kind::Arrow:
            return "arrow";
        case Element::Kind::Panel:
            return "panel";
    }
    // Reached only when the kind holds a value outside the listed cases, which then falls back to
    // "image".
    return "image";
}

}  // namespace

std::string fileUrl(const std::string& devicePath) {
    if (devicePath.empty()) return "";
    return "/file" + foundation::percentEncoded(devicePath, "/");
}

std::string pictureName(const std::string& devicePath) {
    if (devicePath.empty()) return "(blank)";
    const std::string themes = std::string(contract::kThemesFolder) + "/";
    // A picture inside the themes folder keeps its theme-relative path, and any other keeps only
    // its last component: "/x/y/on.png" gives "on.png". With no slash at all, rfind gives npos,
    // npos + 1 wraps to 0, and the whole path is kept.
    if (devicePath.compare(0, themes.size(), themes) == 0) return devicePath.substr(themes.size());
    return devicePath.substr(devicePath.rfind('/') + 1);
}

json iconJson(const Icon& icon) {
    return {{"id", icon.id}, {"name", icon.name}, {"src", fileUrl(icon.image)}};
}

bool showsHold(const Element& element, const std::vector<std::string>& holdShown) {
    if (element.id.rfind("toggle:", 0) != 0) return false;
    // substr(7) drops the "toggle:" prefix, so "toggle:SSH" is looked up as "SSH".
    return std::find(holdShown.begin(), holdShown.end(), element.id.substr(7)) != holdShown.end();
}

json layoutJson(const WindowLayout& layout, int x, int y, const std::vector<std::string>& holdShown) {
    json elements = json::array();
    for (const Element& e : layout.elements) {
        json item = {{"id", e.id},
                     {"kind", kindName(e.kind)},
                     {"frame", {e.frame.x, e.frame.y, e.frame.w, e.frame.h}},
                     {"text", e.text},
                     {"action", e.action}};
        // Buttons get a src only when they have a picture; labels, arrows and panels never get
        // one.
        if (e.kind == Element::Kind::Image || (e.kind == Element::Kind::Button && !e.image.empty())) {
            item["src"] = fileUrl(e.image);
            // A Retina screen takes the theme's double-size picture where it has one.
            if (auto doubled = web::doubleSizeName(e.image); doubled && foundation::files::exists(*doubled))
                item["src2x"] = fileUrl(*doubled);
        }
        if (e.id.rfind("toggle:", 0) == 0) {
            item["on"] = e.on;
            item["hold"] = showsHold(e, holdShown);
        }
        elements.push_back(std::move(item));
    }
    return {{"frame", {x, y, layout.width, layout.height}},
            {"rows", layout.rows},
            {"pages", layout.pages},
            {"elements", elements}};
}

}  // namespace springboard
