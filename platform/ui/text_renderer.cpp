// The screen block: the key window as text, one line per thing a user sees (the format scripts rely on).
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "script_driver.h"

namespace ui {

namespace {
using json = nlohmann::json;

// One line per item: line ends, other control characters and the backslash are written as the escapes a
// quoted text in a script takes, so a text can be read back exactly.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string str(const json& v, const char* key) {
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string number(double v) {
    char text[32];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", v);
    else
        std::snprintf(text, sizeof text, "%g", v);
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "/file/%2FApplications/..." -> the last `parts` components of the device path.
std::string fileName(const json& src, int parts = 1) {
    if (!src.is_string()) return "";
    std::string path = src.get<std::string>(), decoded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && hexValue(path[i + 1]) >= 0 &&
            hexValue(path[i + 2]) >= 0) {
            decoded += char(hexValue(path[i + 1]) * 16 + hexValue(path[i + 2]));
            i += 2;
        } else {
            decoded += path[i];
        }
    }
    if (decoded.empty()) return "";
    std::size_t from = decoded.size();
    for (int i = 0; i < parts && from != std::string::npos && from > 0; ++i)
        from = decoded.rfind('/', from - 1);
    return from == std::string::npos ? decoded : decoded.substr(from + 1);
}

void renderRow(const json& row, std::string& out) {
    out += "  row: " + escaped(str(row, "text"));
    if (auto sw = row.find("switch"); sw != row.end() && sw->is_object())
        out += std::string(" | switch=") + (sw->value("on", false) ? "on" : "off");
    std::string accessory = str(row, "accessory");
    if (!accessory.empty() && accessory != "none") out += " | accessory=" + accessory;
    if (auto image = row.find("image"); image != row.end() && image->is_string())
        out += " | image=" + fileName(*image);
    // A row's icon is an image view of its own over the standard image (which may only keep the room):
    // named with its folder, since icons are mostly "icon.png".
    if (auto children = row.find("children"); children != row.end() && children->is_array())
        for (const json& child : *children)
            if (str(child, "type") == "image" && !child.value("hidden", false)) {
                std::string name = fileName(child["src"], 2);
                out += " | icon=" + (name.empty() ? std::string("(none)") : escaped(name));
            }
    out += "\n";
}

// `labels` collects the lines of views that describe themselves in words (the ad banner): they are written
// after the window's other content, below which such a strip sits.
void renderView(const json& view, double originX, double originY, std::string& out, std::string& labels) {
    if (view.value("hidden", false)) return;
    const json& frame = view["frame"];
    double x = originX + frame[0].get<double>(), y = originY + frame[1].get<double>();
    std::string type = str(view, "type");
    if (type == "table") {
        for (const json& section : view["sections"]) {
            std::string header = section["header"].is_string() ? section["header"].get<std::string>() : "";
            out += "section: " + (header.empty() ? std::string("(none)") : escaped(header));
            // A table holds only the rows near what shows: say that scrolling brings the others.
            std::size_t held = section["rows"].size();
            std::size_t count = section.value("rowCount", held);
            if (count > held)
                out += " (" + std::to_string(count) + " rows, " + std::to_string(held) + " shown: scroll)";
            out += "\n";
            for (const json& row : section["rows"]) renderRow(row, out);
        }
    } else if (type == "button") {
        out += "button: " + escaped(str(view, "title")) + "\n";
    } else if (type == "label" || type == "textarea") {
        if (!str(view, "text").empty()) out += "text: " + escaped(str(view, "text")) + "\n";
    } else if (type == "textfield") {
        out += "field: " + escaped(str(view, "text")) + "\n";
    } else if (type == "view" && !str(view, "label").empty()) {
        labels += "view: " + escaped(str(view, "label")) + "\n";
    } else if (type == "web") {
        out += "web: " + str(view, "url") + "\n";
    } else if (type == "image") {
        std::string name = fileName(view["src"]);
        out += "image: " + (name.empty() ? std::string("(empty)") : name) + " @ " + number(x) + "," +
               number(y) + " " + number(frame[2].get<double>()) + "x" + number(frame[3].get<double>()) + "\n";
    }
    for (const json& child : view["children"]) renderView(child, x, y, out, labels);
}
}  // namespace

std::string renderScreen(const nlohmann::json& snapshot) {
    std::string out;
    const json& nav = snapshot["nav"];
    if (nav.is_object()) {
        out += "title: " + escaped(str(nav, "title")) + "\n";
        out += "back: " +
               (nav["back"].is_object() ? escaped(str(nav["back"], "title")) : std::string("(none)")) + "\n";
        if (nav["left"].is_object()) out += "nav-left: " + escaped(str(nav["left"], "title")) + "\n";
        if (nav["right"].is_object()) out += "nav-right: " + escaped(str(nav["right"], "title")) + "\n";
    } else {
        out += "title: (none)\nback: (none)\n";
    }
    std::string labels;
    for (const json& view : snapshot["views"]) renderView(view, 0, 0, out, labels);
    out += labels;
    for (const json& alert : snapshot["alerts"]) {
        out += "alert: " + escaped(str(alert, "title")) + "\n";
        out += "  message: " + escaped(str(alert, "message")) + "\n";
        if (alert["field"].is_object()) out += "  field: " + escaped(str(alert["field"], "text")) + "\n";
        for (const json& button : alert["buttons"])
            out += "  button: " + escaped(str(button, "title")) + "\n";
    }
    if (snapshot["hud"].is_object()) out += "hud: " + escaped(str(snapshot["hud"], "text")) + "\n";
    out += "end\n";
    return out;
}

}  // namespace ui
