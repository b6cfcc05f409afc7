/*
 * Keeps the toggle list for one mode. setNotificationSection chooses the mode, rebuilds
 * toggleArray from the installed toggles and that mode's stored list, and puts in a fresh grouped
 * table that reads the array. Until it is first called the view has no table, so editOrder does
 * nothing. Dragging a row reorders toggleArray in memory and asks for a respring. Only leaving
 * edit mode through editOrder writes the enabled names back to the defaults, and it skips that
 * write when the toggle folder could not be read.
 */
#include "main_view.h"

#include <algorithm>

#include "foundation/defaults.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "toggles/switch_view_cell.h"
#include "toggles/toggle_store.h"

namespace togglepane {

std::shared_ptr<MainView> MainView::create(ui::Rect frame, AppServices& services) {
    return make(frame, services);
}

void MainView::setNotificationSection(bool notification) {
    // Stored as 1 or 0; every later check compares it with 1.
    Notification = notification ? 1 : 0;
    reloadArray();
    // The old table is taken out first, so only one table is ever a subview after a mode change.
    if (homeTable) homeTable->removeFromSuperview();
    homeTable = ui::TableView::create({0, 0, 320, 367}, ui::TableViewStyle::Grouped);
    homeTable->setRowHeight(42);
    homeTable->setDataSource(this);
    homeTable->setDelegate(this);
    addSubview(homeTable);
    homeTable->reloadData();
}

void MainView::reloadArray() {
    std::vector<std::string> saved =
        foundation::Defaults::standard().stringArray(toggles::listKey(Notification == 1));
    auto installed = toggles::installedToggles();
    // A missing folder holds no toggles; one that cannot be read holds unknown ones.
    installedUnknown = !installed && installed.error().code != foundation::ErrorCode::NotFound;
    if (installedUnknown) foundation::log("Cannot list " + installed.error().message());
    toggleArray = toggles::displayOrder(installed ? std::move(*installed) : std::vector<std::string>{}, saved,
                                        foundation::Device::shared().model());
}

bool MainView::toggleIsOn(const std::string& name) const {
    // An off marker wins even when the name is in the stored list.
    if (foundation::files::exists(toggles::offMarkerPath(name))) return false;
    auto saved = foundation::Defaults::standard().stringArray(toggles::listKey(Notification == 1));
    return std::find(saved.begin(), saved.end(), name) != saved.end();
}

void MainView::editOrder() {
    if (!homeTable) return;
    // Each call flips the mode, so the second call is the one that saves.
    if (homeTable->isEditing()) {
        homeTable->setEditing(false, true);
        saveOrder();
    } else {
        homeTable->setEditing(true, true);
    }
}

// Only enabled toggles keep a place: a disabled one has no position in the stored list.
void MainView::saveOrder() {
    if (installedUnknown) return;  // the stored list stays as it was rather than lose every name in it
    std::vector<std::string> enabled;
    // Each name is checked against the stored list as it is now, so a toggle the list does not
    // name is dropped even if it was shown.
    for (const std::string& name : toggleArray)
        if (toggleIsOn(name)) enabled.push_back(name);
    auto& defaults = foundation::Defaults::standard();
    defaults.setStringArray(toggles::listKey(Notification == 1), enabled);
    foundation::ignore(defaults.synchronize());  // a failed write is not reported to the user
}

int MainView::numberOfRowsInSection(ui::TableView&, int) {
    return int(toggleArray.size());
}

std::shared_ptr<ui::TableCell> MainView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= int(toggleArray.size())) return nullptr;
    const std::string& name = toggleArray[indexPath.row];
    auto cell = SwitchViewCell::create({}, toggleIsOn(name), name, services_);
    cell->setIsNotification(Notification == 1);
    return cell;
}

bool MainView::canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return true;
}

void MainView::moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) {
    int f = from.row, t = to.row, n = int(toggleArray.size());
    // Out-of-range indices leave the array alone and ask for no respring.
    if (f < 0 || f >= n || t < 0 || t >= n) return;
    // Both branches move one element and shift the ones between. With [A,B,C,D], moving 0 to 2
    // rotates [0,3) by one and gives [B,C,A,D]; moving 3 to 1 rotates [1,4) starting at D and
    // gives [A,D,B,C]. Equal indices change nothing but still ask for a respring.
    if (f < t)
        std::rotate(toggleArray.begin() + f, toggleArray.begin() + f + 1, toggleArray.begin() + t + 1);
    else if (t < f)
        std::rotate(toggleArray.begin() + t, toggleArray.begin() + f, toggleArray.begin() + f + 1);
    services_.setNeedsRespring();
}

// With no editing style and no indent, rows in edit mode can only be moved, never deleted or
// inserted.
ui::CellEditingStyle MainView::editingStyleForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return ui::CellEditingStyle::None;
}

bool MainView::shouldIndentWhileEditingRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return false;
}

}  // namespace togglepane
