// Where everything of the toggle window and of the notification-centre widget goes: a list of placed
// elements (pictures from the theme, texts, buttons) that the browser page, the text form and the PNG
// renderer all draw the same way. Coordinates are points from the window's top left corner.
#pragma once
#include <string>
#include <vector>

#include "bitmap.h"
#include "contract/window_layout.h"
#include "home_state.h"

namespace springboard {

struct Element {
    enum class Kind { Image, Label, Button, Arrow, Panel };
    Kind kind = Kind::Image;
    std::string id;  // "background", "toggle:SSH", "button:settings", "empty:5", "info:0", ...
    Rect frame;
    std::string image;   // device path of the picture; "" draws a blank place
    std::string text;    // label text, button title, a toggle's name
    std::string action;  // what a tap does ("toggle:SSH", "close", "launch:<id>"); "" when nothing
    bool on = false;     // a toggle's state
};

struct ShownToggle {
    std::string name;
    bool on = false;
};

// What the window shows at one moment.
struct WindowContent {
    std::string theme;                 // the theme the pictures come from
    std::vector<ShownToggle> toggles;  // every enabled toggle, in order
    int maxRows = 3;
    int availableHeight = 480;  // the screen's height: the window never grows taller
    int page = 0;               // page of toggles shown when they do not fit
    bool arrow = false;
    bool moreButtonRow = false;
    bool settingsUsable = true;  // the settings application is installed
    std::vector<Icon> dock;      // the window's dock
    int dockPage = -1;           // -1: the info row shows; otherwise that page of the dock
    std::vector<std::string> infoLines;
    std::vector<std::string> commands;  // the command folder's entries (the more button row)
};

struct WindowLayout {
    int width = 320;
    int height = 0;
    int rows = 1;
    int pages = 1;
    std::vector<Element> elements;  // bottom to top
};

inline constexpr int kTogglesPerRow = contract::window::kTogglesPerRow;
inline constexpr int kDockIconsPerPage = 6;

WindowLayout layoutWindow(const WindowContent& content);

// The widget: the same toggles and buttons on the notification centre's background, with its options.
struct WidgetContent {
    std::string theme;
    std::vector<ShownToggle> toggles;
    bool showTitle = false, buttonTitles = true, toggleLabels = true, infoRow = false, moreButtonRow = false;
    bool settingsUsable = true;
    std::vector<Icon> dock;
    int dockPage = -1;
    std::string infoLine;
};
WindowLayout layoutWidget(const WidgetContent& content);

// The rows a window of `toggleCount` toggles has: one to three, never more than `maxRows`.
int rowsFor(std::size_t toggleCount, int maxRows);

// The short name of a command file ("com.togglepane.cmd.clearcache" -> "clearcache").
std::string commandTitle(const std::string& command);

}  // namespace springboard
