/*
 * Turns what the window or the widget shows into a bottom-to-top list of placed elements that
 * every drawer shares. `layoutWindow` first settles rows and pages from the toggle count and the
 * screen height, then stacks the arrow, background, close button, pager, one page of toggle slots,
 * slider, the five buttons, and either a dock row or info lines, with an optional command strip
 * beneath. `layoutWidget` instead walks a running `y` downward through title, toggle grid,
 * buttons, dock and info line, and sizes the panel it pushed first once the height is known.
 * Window frames come from the shared window layout, moved down by the arrow when it shows.
 */
#include "layout.h"

#include <algorithm>
#include <array>

#include "contract/window_layout.h"

namespace springboard {
namespace {

namespace window = contract::window;
namespace themed = contract::theme;

// Everything in the window moves down by this when the arrow shows.
constexpr int kArrowHeight = 10;
// The height the more-button row adds below the background; its strip starts 4 points lower and is
// 8 points shorter (36).
constexpr int kMoreRowHeight = 44;

// A frame of the shared window layout, `top` points down (below the arrow).
Rect placed(window::Frame frame, int top = 0) {
    return {frame.x, frame.y + top, frame.w, frame.h};
}

// With the default empty action the picture takes no tap.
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
    return themed::image(theme, name);
}

// The five buttons under the toggles, from the theme: where the window's layout puts them (`frames`), or in a
// row at `y` (the widget).
void addButtons(std::vector<Element>& out, const std::string& theme, const std::array<Rect, 5>& frames,
                bool settingsUsable, bool dockUsable, bool titles) {
    struct Button {
        const char* id;
        const char* title;
        const char* image;
        const char* noUse;
        bool usable;
    };
    const Button buttons[5] = {
        {"settings", "Settings", themed::kButtons[0], themed::kSettingsNoUse, settingsUsable},
        {"refresh", "Refresh", themed::kButtons[1], nullptr, true},
        {"dock", "Dock", themed::kButtons[2], themed::kDockNoUse, dockUsable},
        {"respring", "Respring", themed::kButtons[3], nullptr, true},
        {"power", "Power", themed::kButtons[4], nullptr, true},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const Button& b = buttons[i];
        // A button without a no-use picture always counts as usable, so the flag only matters for
        // settings and dock; an empty dock, for example, gets the dock's no-use picture.
        const bool usable = b.usable || !b.noUse;
        const Rect frame = frames[i];
        // The action is the button's id only when usable; otherwise it is drawn but answers no
        // tap.
        Element e = image(std::string("button:") + b.id, frame, themeImage(theme, usable ? b.image : b.noUse),
                          usable ? b.id : "");
        e.kind = Element::Kind::Button;
        e.text = b.title;
        out.push_back(std::move(e));
        if (titles) {
            // The title beneath a button is part of what a finger hits, as the name beneath a toggle is.
            Element title =
                label(std::string("title:") + b.id, {frame.x - 15, frame.y + 31, 60, 12}, b.title);
            // Copied from the button just pushed, so the title answers a tap exactly when its
            // button does.
            title.action = out.back().action;
            out.push_back(std::move(title));
        }
    }
}

std::array<Rect, 5> windowButtons(int rows, int top) {
    std::array<Rect, 5> frames;
    for (int i = 0; i < 5; ++i) frames[std::size_t(i)] = placed(window::button(i, rows), top);
    return frames;
}

// The widget's buttons: the window's, in a row at `y`.
std::array<Rect, 5> buttonsInARow(int y) {
    // The one-row window's positions and sizes; only `y` is replaced.
    std::array<Rect, 5> frames = windowButtons(1, 0);
    for (Rect& frame : frames) frame.y = y;
    return frames;
}

void addToggle(std::vector<Element>& out, const std::string& theme, const ShownToggle& toggle, Rect frame,
               bool withLabel) {
    TogglePictures pictures = togglePictures(theme, toggle.name);
    Element e = image("toggle:" + toggle.name, frame, toggle.on ? pictures.on : pictures.off,
                      "toggle:" + toggle.name);
    const int x = frame.x, y = frame.y;
    e.text = toggle.name;
    e.on = toggle.on;
    out.push_back(std::move(e));
    if (withLabel) {
        // The name sits 61 points below the toggle's top, 4 points further left and 68 wide.
        Element name = label("name:" + toggle.name, {x - 4, y + 61, 68, 13}, toggle.name);
        name.action = "toggle:" + toggle.name;  // the name takes a tap as its picture does
        out.push_back(std::move(name));
    }
}

void addDockRow(std::vector<Element>& out, const std::vector<Icon>& dock, int page, int y) {
    // A negative page counts as the first; page 1 shows dock entries 6 to 11, fewer on a short
    // last page and none past the end.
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
    // The toggle count over `kTogglesPerRow`, rounded up; zero toggles still get one row, and
    // `maxRows` itself is first held to 1..`kMaxRows`.
    const int needed = int((toggleCount + kTogglesPerRow - 1) / kTogglesPerRow);
    return std::clamp(needed, 1, std::clamp(maxRows, 1, window::kMaxRows));
}

std::string commandTitle(const std::string& command) {
    // Text after the last dot; with no dot, or a dot at the very end ("a.b."), the command stays
    // whole.
    const auto dot = command.rfind('.');
    return dot == std::string::npos || dot + 1 == command.size() ? command : command.substr(dot + 1);
}

WindowLayout layoutWindow(const WindowContent& c) {
    WindowLayout layout;
    layout.rows = rowsFor(c.toggles.size(), c.maxRows);
    // Rows that would push the window off the screen go to further pages instead.
    const int extra = (c.arrow ? kArrowHeight : 0) + (c.moreButtonRow ? kMoreRowHeight : 0);
    // Rows are dropped one at a time until arrow, more row and background fit; a single row stays
    // even when it still does not fit.
    while (layout.rows > 1 && extra + window::backgroundHeight(layout.rows) > c.availableHeight)
        --layout.rows;
    const int perPage = layout.rows * kTogglesPerRow;
    // Rounded up, and at least one page even with no toggles.
    layout.pages = std::max<int>(1, int((c.toggles.size() + perPage - 1) / perPage));
    // A page number past the end, left over from a longer list, shows the last page.
    const int page = std::clamp(c.page, 0, layout.pages - 1);
    const int top = c.arrow ? kArrowHeight : 0;
    // Picks the background and slider picture for the row count; `rows` is at least 1, so this is
    // 0 or more.
    const std::size_t rowIndex = std::size_t(layout.rows - 1);
    auto& out = layout.elements;

    if (c.arrow) {
        Element arrow;
        arrow.kind = Element::Kind::Arrow;
        arrow.id = "arrow";
        // Two points taller than `top`, so the arrow overlaps the background's upper edge.
        arrow.frame = {150, 0, 20, kArrowHeight + 2};
        out.push_back(arrow);
    }
    out.push_back(image("background", placed(window::background(layout.rows), top),
                        themeImage(c.theme, themed::kBackgrounds[rowIndex])));
    Element close = image("button:close", placed(window::closeButton(), top),
                          themeImage(c.theme, themed::kClose), "close");
    close.kind = Element::Kind::Button;
    close.text = "Close";
    out.push_back(std::move(close));
    // Only with several pages: e.g. "2/3 ›", and its tap asks for the next page.
    if (layout.pages > 1) {
        Element pager = label("pager", {262, top + 9, 50, 16},
                              std::to_string(page + 1) + "/" + std::to_string(layout.pages) + " \u203a");
        pager.kind = Element::Kind::Button;
        pager.action = "page";
        out.push_back(std::move(pager));
    }
    // Every slot of the page gets an element, so a partly filled last page keeps the grid's shape
    // with empty places.
    for (int slot = 0; slot < perPage; ++slot) {
        const Rect frame = placed(window::toggle(slot), top);
        const std::size_t index = std::size_t(page * perPage + slot);
        if (index < c.toggles.size())
            addToggle(out, c.theme, c.toggles[index], frame, true);
        else
            out.push_back(
                image("empty:" + std::to_string(slot), frame, themeImage(c.theme, themed::kEmptyPlace)));
    }
    out.push_back(image("slider", placed(window::sliderFrame(layout.rows), top),
                        themeImage(c.theme, themed::kSliderFrames[rowIndex])));
    // The dock button is usable only when the dock has icons.
    addButtons(out, c.theme, windowButtons(layout.rows, top), c.settingsUsable, !c.dock.empty(), false);
    // The dock row takes the first info line's place and replaces every info line.
    if (c.dockPage >= 0) {
        addDockRow(out, c.dock, c.dockPage, placed(window::infoLine(0, layout.rows), top).y);
    } else {
        // Lines beyond `kInfoLines` are dropped.
        for (std::size_t i = 0; i < c.infoLines.size() && i < std::size_t(window::kInfoLines); ++i)
            out.push_back(label("info:" + std::to_string(i),
                                placed(window::infoLine(int(i), layout.rows), top), c.infoLines[i]));
    }
    // The height without the more row, which adds its own below.
    layout.height = top + window::backgroundHeight(layout.rows);
    if (c.moreButtonRow) {
        const int y = layout.height + 4;
        Element strip;
        strip.kind = Element::Kind::Panel;
        strip.id = "more";
        strip.frame = {4, y, 312, kMoreRowHeight - 8};
        out.push_back(strip);
        // At least 1, so no commands still divides safely.
        const int count = std::max<int>(1, int(c.commands.size()));
        // Three commands: 304 / 3 - 6 = 95 points each; two would get 146, held to 96. Each steps
        // `width` + 6 from x 10.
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
    // Pushed first so it lies under everything; its frame is set only at the end, once the height
    // is known.
    Element panel;
    panel.kind = Element::Kind::Panel;
    panel.id = "widget";
    out.push_back(panel);
    int y = 8;
    if (c.showTitle) {
        out.push_back(label("title", {10, y, 300, 16}, "Togglepane"));
        y += 20;
    }
    // 60 + 16 + 4 = 80 points per row with labels, 68 without.
    const int rowHeight = 60 + (c.toggleLabels ? 16 : 4) + 4;
    for (std::size_t i = 0; i < c.toggles.size(); ++i) {
        const int column = int(i % kTogglesPerRow), row = int(i / kTogglesPerRow);
        // The column's x and size come from the window's toggle slot; only `y` is the widget's
        // own.
        const Rect place = placed(window::toggle(column));
        addToggle(out, c.theme, c.toggles[i], {place.x, y + rowHeight * row, place.w, place.h},
                  c.toggleLabels);
    }
    // Unlike the window, not clamped: the widget grows with every row, and zero toggles give zero
    // rows.
    layout.rows = int((c.toggles.size() + kTogglesPerRow - 1) / kTogglesPerRow);
    y += rowHeight * layout.rows;
    if (c.toggles.empty()) {
        out.push_back(label("none", {10, y, 300, 16}, "No toggles enabled"));
        y += 20;
    }
    if (c.moreButtonRow) {
        addButtons(out, c.theme, buttonsInARow(y), c.settingsUsable, !c.dock.empty(), c.buttonTitles);
        // 30 points for the buttons, 14 more for their titles, 6 of gap.
        y += 30 + (c.buttonTitles ? 14 : 0) + 6;
        // The dock row shows only beneath the button row.
        if (c.dockPage >= 0) {
            addDockRow(out, c.dock, c.dockPage, y);
            y += 42;
        }
    }
    if (c.infoRow) {
        out.push_back(label("info:0", {10, y, 300, 14}, c.infoLine));
        y += 18;
    }
    // A 6-point margin below the last row.
    layout.height = y + 6;
    out.front().frame = {0, 0, 320, layout.height};
    return layout;
}

}  // namespace springboard
