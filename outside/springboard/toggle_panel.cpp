/*
 * Holds one toggle surface's open flag, last-read toggle states and page positions. read replaces
 * the shown states and reports whether they changed, and both page methods wrap around.
 */
#include "toggle_panel.h"

#include <algorithm>

#include "toggle_actions.h"

namespace springboard {

void TogglePanel::close() {
    open_ = false;
    page_ = 0;
    dockPage_ = -1;
}

bool TogglePanel::read(const std::vector<Toggle>& toggles) {
    std::vector<ShownToggle> now;
    for (const Toggle& toggle : toggles) now.push_back({toggle.name, toggleIsOn(toggle)});
    // The comparison goes by position, so the same toggles in another order count as different.
    const bool different =
        now.size() != states_.size() ||
        !std::equal(now.begin(), now.end(), states_.begin(),
                    [](const auto& a, const auto& b) { return a.name == b.name && a.on == b.on; });
    states_ = std::move(now);
    read_ = true;
    return different;
}

void TogglePanel::turnPage(int pages) {
    page_ += 1;
    if (page_ >= pages) page_ = 0;
}

void TogglePanel::turnDockPage(std::size_t dockSize) {
    const int pages = int((dockSize + kDockIconsPerPage - 1) / kDockIconsPerPage);
    // pages rounds up, so a partly filled last page counts. From the last page, or when the dock
    // is empty and pages is 0, it returns to -1.
    dockPage_ = dockPage_ + 1 >= pages ? -1 : dockPage_ + 1;
}

}  // namespace springboard
