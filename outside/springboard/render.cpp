#include "render.h"

#include <algorithm>
#include <map>

#include "foundation/files.h"
#include "toggle_actions.h"

namespace springboard {

Bitmap drawLayout(const WindowLayout& layout, Pixel accent) {
    Bitmap picture(layout.width, layout.height);
    std::map<std::string, std::optional<Bitmap>> loaded;  // the same picture is often drawn several times
    for (const Element& e : layout.elements) {
        switch (e.kind) {
            case Element::Kind::Arrow:
                picture.fillArrow(e.frame.x + e.frame.w / 2, e.frame.y, e.frame.w / 2, e.frame.h, accent);
                break;
            case Element::Kind::Panel:
                picture.fill(e.frame, {accent.r, accent.g, accent.b, 200});
                break;
            case Element::Kind::Image:
            case Element::Kind::Button:
                if (e.image.empty()) break;
                if (!loaded.count(e.image)) loaded[e.image] = Bitmap::load(e.image);
                if (const auto& image = loaded[e.image]) picture.draw(*image, e.frame);
                break;
            case Element::Kind::Label:
                break;
        }
    }
    return picture;
}

RenderedWindow renderWindow(const std::string& theme, const HomeState& state) {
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
    std::vector<Toggle> toggles = state.window.toggles;
    if (toggles.empty()) {
        std::vector<std::string> installed = foundation::files::listForShowing(contract::kTogglesFolder);
        std::sort(installed.begin(), installed.end());
        toggles = enabledToggles(installed, state.model);
    }
    for (const Toggle& toggle : toggles) {
        content.toggles.push_back({toggle.name, toggleIsOn(toggle)});
        const TogglePictures pictures = togglePictures(theme, toggle.name);
        if (pictures.on.empty())
            out.blankToggles.push_back(toggle.name);
        else if (pictures.on.rfind(contract::theme::folder(theme) + "/", 0) != 0)
            out.borrowedToggles.push_back(toggle.name);
    }
    out.layout = layoutWindow(content);
    // The arrow and the more-button strip take the colour of the background's frame.
    Pixel accent{80, 100, 130, 255};
    const char* backgroundImage = contract::theme::kBackgrounds[std::size_t(out.layout.rows - 1)];
    if (auto background = Bitmap::load(contract::theme::image(theme, backgroundImage))) {
        Pixel edge = background->at(background->width() / 2, 3);
        if (edge.a == 255) accent = edge;
    }
    out.picture = drawLayout(out.layout, accent);
    return out;
}

}  // namespace springboard
