/*
 * Draws a theme's toggle window for renderWindow. It copies the window settings from the home
 * state into a WindowContent, lays the window out and paints it with PagePainter at the requested
 * scale. Along the way it sorts each toggle into the blank list (no "on" picture) or the borrowed
 * list ("on" picture outside the theme's folder).
 */
#include "render.h"

#include <algorithm>

#include "foundation/files.h"
#include "page_paint.h"
#include "toggle_actions.h"

namespace springboard {

RenderedWindow renderWindow(const std::string& theme, const HomeState& state, const RenderOptions& options) {
    RenderedWindow out;
    out.missing = missingImages(theme);
    WindowContent content;
    content.theme = theme;
    content.maxRows = state.window.maxRows;
    content.arrow = state.window.arrow;
    content.moreButtonRow = state.window.moreButtonRow;
    content.settingsUsable = state.applicationInstalled;
    content.dock = state.window.dock;
    content.commands = state.commands;
    content.infoLines = options.infoLines;
    if (options.screenHeight) content.availableHeight = *options.screenHeight;
    std::vector<Toggle> toggles = state.window.toggles;
    // When the window settings name no toggles, the installed ones are listed from the toggles
    // folder and passed to enabledToggles for the device model. They are sorted first so the order
    // does not depend on how the folder lists them.
    if (toggles.empty()) {
        std::vector<std::string> installed = foundation::files::listForShowing(contract::kTogglesFolder);
        std::sort(installed.begin(), installed.end());
        toggles = enabledToggles(installed, state.model);
    }
    for (const Toggle& toggle : toggles) {
        content.toggles.push_back({toggle.name, toggleIsOn(toggle)});
        const TogglePictures pictures = togglePictures(theme, toggle.name);
        // An empty "on" path means no picture was found. A path that does not start with "<theme
        // folder>/" came from elsewhere (rfind at position 0 is a prefix test).
        if (pictures.on.empty())
            out.blankToggles.push_back(toggle.name);
        else if (pictures.on.rfind(contract::theme::folder(theme) + "/", 0) != 0)
            out.borrowedToggles.push_back(toggle.name);
    }
    out.layout = layoutWindow(content);
    out.picture =
        PagePainter(Surface::Window, options.scale, holdIndicated(toggles, state.window.holdIndicators))
            .paint(out.layout);
    return out;
}

}  // namespace springboard
