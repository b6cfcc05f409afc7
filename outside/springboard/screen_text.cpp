/*
 * Writes one text line per element of a laid-out window or widget. The form of each line is chosen
 * by the part of the element's id before its first colon, and elements with an unlisted prefix
 * produce no line.
 */
#include "screen_text.h"

#include "scene_json.h"

namespace springboard {

std::string elementsText(const WindowLayout& layout, const std::vector<std::string>& holdShown) {
    std::string out;
    for (const Element& e : layout.elements) {
        // With no colon, find gives npos and the whole id becomes the kind. A "dock:" id without
        // text prints what follows its five-character prefix.
        const std::string kind = e.id.substr(0, e.id.find(':'));
        if (kind == "toggle")
            out += "  toggle: " + e.text + " | " + (e.on ? "on" : "off") + " | " + pictureName(e.image) +
                   (showsHold(e, holdShown) ? " | hold" : "") + "\n";
        else if (kind == "button")
            out += "  button: " + e.text + " | " + pictureName(e.image) +
                   (e.action.empty() ? " | no use" : "") + "\n";
        else if (kind == "empty")
            out += "  empty: " + pictureName(e.image) + "\n";
        else if (kind == "background" || kind == "slider")
            out += "  " + kind + ": " + pictureName(e.image) + "\n";
        else if (kind == "info" || kind == "title" || kind == "none" || kind == "pager")
            out += "  text: " + e.text + "\n";
        else if (kind == "dock")
            out += "  dock: " + (e.text.empty() ? e.id.substr(5) : e.text) + "\n";
        else if (kind == "command")
            out += "  command: " + e.text + "\n";
        else if (kind == "arrow")
            out += "  arrow\n";
    }
    return out;
}

}  // namespace springboard
