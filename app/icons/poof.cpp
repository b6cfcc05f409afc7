/*
 * Builds the hidden-icons table; each new row is an IconStateCell given the view's services, so
 * its switch can ask for an icon reload.
 */
#include "icons/poof.h"

#include "icons/icon_state_cell.h"

namespace togglepane {

std::shared_ptr<Poof> Poof::create(ui::Rect frame, AppServices& services) {
    auto view = make(frame, services);
    view->buildTable();
    return view;
}

std::shared_ptr<ui::TableCell> Poof::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // The factory captures this to reach services_; the entry is passed to create, which does not
    // use it.
    return entryCell<IconStateCell>(table, indexPath, [this](const std::string& entry) {
        return IconStateCell::create(entry, IconStateCell::kReuseIdentifier, services_);
    });
}

}  // namespace togglepane
