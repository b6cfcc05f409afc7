#include "layout.h"

#include <algorithm>

namespace springboard {
namespace {

constexpr int kTitleHeight = 35;  // the theme's title bar
constexpr int kRowHeight = 81;    // one row of toggles on the background
constexpr int kBaseHeight = 219;  // background height without its toggle rows
constexpr int kArrowHeight = 10;
constexpr int kMoreRowHeight = 44;
constexpr int kButtonX[5] = {27, 86, 146, 206, 263};

int toggleX(int column) {
    return 28 + 68 * column;
}

Element image(std::string id, Rect frame, std::string path, std::string action = "") {
    Element e;
    e.kind = Element::Kind::Image;
    e.id = std::move(id);
    e.frame = frame;
    e.image = std::move(path);
    e.action = std::move(action);
    return e;
}

Element label(std::string id, Rect frame, std::string text) {
    Element e;
    e.kind = Element::Kind::Label;
    e.id = std::move(id);
    e.frame = frame;
    e.text = std::move(text);
    return e;
}

std::string themeImage(const std::string& theme, const char* name) {
    return themeFolder(theme) + "/" + name;
}

// The five buttons under the slider (window) or under the toggles (widget), from the theme.
void addButtons(std::vector<Element>& out, const std::string& theme, int y, bool settingsUsable,
                bool dockUsable, bool titles) {
    struct Button {
        const char* id;
        const char* title;
        const char* image;
        const char* noUse;
        bool usable;
    };
    const Button buttons[5] = {
        {"settings", "Settings", "Settings.png", "SettingsNoUse.png", settingsUsable},
        {"refresh", "Refresh", "Refresh.png", nullptr, true},
        {"dock", "Dock", "Dock.png", "DockNoUse.png", dockUsable},
        {"respring", "Respring", "Respring.png", nullptr, true},
        {"power", "Power", "Power.png", nullptr, true},
    };
    for (int i = 0; i < 5; ++i) {
        const Button& b = buttons[i];
        const bool usable = b.usable || !b.noUse;
        Element e = image(std::string("button:") + b.id, {kButtonX[i], y, 30, 30},
                          themeImage(theme, usable ? b.image : b.noUse), usable ? b.id : "");
        e.kind = Element::Kind::Button;
        e.text = b.title;
        out.push_back(std::move(e));
        if (titles) {
            // The title beneath a button is part of what a finger hits, as the name beneath a toggle is.
            Element title = label(std::string("title:") + b.id, {kButtonX[i] - 15, y + 31, 60, 12}, b.title);
            title.action = out.back().action;
            out.push_back(std::move(title));
        }
    }
}

void addToggle(std::vector<Element>& out, const std::string& theme, const ShownToggle& toggle, int x, int y,
               bool withLabel) {
    TogglePictures pictures = togglePictures(theme, toggle.name);
    Element e = image("toggle:" + toggle.name, {x, y, 60, 60}, toggle.on ? pictures.on : pictures.off,
                      "toggle:" + toggle.name);
    e.text = toggle.name;
    e.on = toggle.on;
    out.push_back(std::move(e));
    if (withLabel) {
        Element name = label("name:" + toggle.name, {x - 4, y + 61, 68, 13}, toggle.name);
        name.action = "toggle:" + toggle.name;  // the name takes a tap as its picture does
        out.push_back(std::move(name));
    }
}

void addDockRow(std::vector<Element>& out, const std::vector<Icon>& dock, int page, int y) {
    const std::size_t first = std::size_t(std::max(page, 0)) * kDockIconsPerPage;
    for (std::size_t i = first; i < dock.size() && i < first + kDockIconsPerPage; ++i) {
        const int k = int(i - first);
        Element e =
            image("dock:" + dock[i].id, {22 + 48 * k, y, 36, 36}, dock[i].image, "launch:" + dock[i].id);
        e.text = dock[i].name;
        out.push_back(std::move(e));
    }
}

}  // namespace

int rowsFor(std::size_t toggleCount, int maxRows) {
    const int needed = int((toggleCount + kTogglesPerRow - 1) / kTogglesPerRow);
    return std::clamp(needed, 1, std::clamp(maxRows, 1, 3));
}

std::string commandTitle(const std::string& command) {
    const auto dot = command.rfind('.');
    return dot == std::string::npos || dot + 1 == command.size() ? command : command.substr(dot + 1);
}

WindowLayout layoutWindow(const WindowContent& c) {
    WindowLayout layout;
    layout.rows = rowsFor(c.toggles.size(), c.maxRows);
    // Rows that would push the window off the screen go to further pages instead.
    const int extra = (c.arrow ? kArrowHeight : 0) + (c.moreButtonRow ? kMoreRowHeight : 0);
    while (layout.rows > 1 && extra + kBaseHeight + kRowHeight * layout.rows > c.availableHeight)
        --layout.rows;
    const int perPage = layout.rows * kTogglesPerRow;
    layout.pages = std::max<int>(1, int((c.toggles.size() + perPage - 1) / perPage));
    const int page = std::clamp(c.page, 0, layout.pages - 1);
    const int top = c.arrow ? kArrowHeight : 0;
    const int backgroundHeight = kBaseHeight + kRowHeight * layout.rows;
    const int panel = kTitleHeight + kRowHeight * layout.rows;  // where the slider's panel begins
    auto& out = layout.elements;

    if (c.arrow) {
        Element arrow;
        arrow.kind = Element::Kind::Arrow;
        arrow.id = "arrow";
        arrow.frame = {150, 0, 20, kArrowHeight + 2};
        out.push_back(arrow);
    }
    static const char* backgrounds[3] = {"BackgroundImage1Row.png", "BackgroundImage2Row.png",
                                         "BackgroundImage3Row.png"};
    static const char* sliders[3] = {"SliderFrame.png", "SliderFrame2Row.png", "SliderFrame3Row.png"};
    out.push_back(image("background", {0, top, 320, backgroundHeight},
                        themeImage(c.theme, backgrounds[layout.rows - 1])));
    Element close = image("button:close", {6, top + 5, 25, 25}, themeImage(c.theme, "Close.png"), "close");
    close.kind = Element::Kind::Button;
    close.text = "Close";
    out.push_back(std::move(close));
    if (layout.pages > 1) {
        Element pager = label("pager", {262, top + 9, 50, 16},
                              std::to_string(page + 1) + "/" + std::to_string(layout.pages) + " \u203a");
        pager.kind = Element::Kind::Button;
        pager.action = "page";
        out.push_back(std::move(pager));
    }
    for (int slot = 0; slot < perPage; ++slot) {
        const int x = toggleX(slot % kTogglesPerRow),
                  y = top + kTitleHeight + 3 + kRowHeight * (slot / kTogglesPerRow);
        const std::size_t index = std::size_t(page * perPage + slot);
        if (index < c.toggles.size())
            addToggle(out, c.theme, c.toggles[index], x, y, true);
        else
            out.push_back(
                image("empty:" + std::to_string(slot), {x, y, 60, 60}, themeImage(c.theme, "NoUse.png")));
    }
    out.push_back(
        image("slider", {10, top + panel + 17, 300, 34}, themeImage(c.theme, sliders[layout.rows - 1])));
    addButtons(out, c.theme, top + panel + 75, c.settingsUsable, !c.dock.empty(), false);
    const int lower = top + panel + 112;
    if (c.dockPage >= 0) {
        addDockRow(out, c.dock, c.dockPage, lower + 2);
    } else {
        for (std::size_t i = 0; i < c.infoLines.size() && i < 3; ++i)
            out.push_back(
                label("info:" + std::to_string(i), {10, lower + int(i) * 14, 300, 14}, c.infoLines[i]));
    }
    layout.height = top + backgroundHeight;
    if (c.moreButtonRow) {
        const int y = layout.height + 4;
        Element strip;
        strip.kind = Element::Kind::Panel;
        strip.id = "more";
        strip.frame = {4, y, 312, kMoreRowHeight - 8};
        out.push_back(strip);
        const int count = std::max<int>(1, int(c.commands.size()));
        const int width = std::min(96, (312 - 8) / count - 6);
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            Element b = label("command:" + c.commands[i], {10 + int(i) * (width + 6), y + 5, width, 26},
                              commandTitle(c.commands[i]));
            b.kind = Element::Kind::Button;
            b.action = "command:" + c.commands[i];
            out.push_back(std::move(b));
        }
        if (c.commands.empty())
            out.push_back(label("more:none", {10, y + 10, 300, 16}, "No commands installed"));
        layout.height += kMoreRowHeight;
    }
    return layout;
}

WindowLayout layoutWidget(const WidgetContent& c) {
    WindowLayout layout;
    auto& out = layout.elements;
    Element panel;
    panel.kind = Element::Kind::Panel;
    panel.id = "widget";
    out.push_back(panel);
    int y = 8;
    if (c.showTitle) {
        out.push_back(label("title", {10, y, 300, 16}, "Togglepane"));
        y += 20;
    }
    const int rowHeight = 60 + (c.toggleLabels ? 16 : 4) + 4;
    for (std::size_t i = 0; i < c.toggles.size(); ++i) {
        const int column = int(i % kTogglesPerRow), row = int(i / kTogglesPerRow);
        addToggle(out, c.theme, c.toggles[i], toggleX(column), y + rowHeight * row, c.toggleLabels);
    }
    layout.rows = int((c.toggles.size() + kTogglesPerRow - 1) / kTogglesPerRow);
    y += rowHeight * layout.rows;
    if (c.toggles.empty()) {
        out.push_back(label("none", {10, y, 300, 16}, "No toggles enabled"));
        y += 20;
    }
    if (c.moreButtonRow) {
        addButtons(out, c.theme, y, c.settingsUsable, !c.dock.empty(), c.buttonTitles);
        y += 30 + (c.buttonTitles ? 14 : 0) + 6;
        if (c.dockPage >= 0) {
            addDockRow(out, c.dock, c.dockPage, y);
            y += 42;
        }
    }
    if (c.infoRow) {
        out.push_back(label("info:0", {10, y, 300, 14}, c.infoLine));
        y += 18;
    }
    layout.height = y + 6;
    out.front().frame = {0, 0, 320, layout.height};
    return layout;
}

}  // namespace springboard
