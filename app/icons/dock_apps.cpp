/*
 * Drives the dock screen. create makes the view and its table, and setNotificationSection switches
 * the preference key and rebuilds the list. Each row is a DockAppsCell given that key.
 * checkApplications prunes the stored array against the list now shown, so it relies on
 * reloadTableData having filled AppsListing.
 */
#include "icons/dock_apps.h"

#include <algorithm>

#include "foundation/defaults.h"
#include "icons/dock_apps_cell.h"

namespace togglepane {

std::shared_ptr<DockApps> DockApps::create(ui::Rect frame, AppServices& services) {
    auto view = make(frame, services);
    view->buildTable();
    return view;
}

void DockApps::setNotificationSection(bool notification) {
    Notification = notification;
    // Each cell takes this key when it is bound in cellForRowAtIndexPath, so the reload below
    // rebinds the visible rows to the new variant.
    dockAppsKey = notification ? kNotificationKey : kWindowKey;
    reloadTableData();
    homeTable->reloadData();
}

void DockApps::checkApplications() {
    auto& prefs = foundation::Defaults::standard();
    std::vector<std::string> kept;
    // Each stored entry is tested on its own, so order and duplicates survive. With an empty
    // AppsListing every entry is dropped.
    for (auto& entry : prefs.stringArray(dockAppsKey))
        if (std::find(AppsListing.begin(), AppsListing.end(), entry) != AppsListing.end())
            kept.push_back(std::move(entry));
    prefs.setStringArray(dockAppsKey, kept);
    // A failed write keeps the old file whole; the respring still runs.
    foundation::ignore(prefs.synchronize());
    services_.setNeedsRespring();
}

void DockApps::fixPressed() {
    checkApplications();
    services_.setNeedsRespring();
    services_.terminateWithSuccess();
}

std::shared_ptr<ui::TableCell> DockApps::cellForRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath indexPath) {
    const std::string* entry = entryAt(indexPath);
    if (!entry) return nullptr;
    auto cell = std::dynamic_pointer_cast<DockAppsCell>(
        table.dequeueReusableCellWithIdentifier(DockAppsCell::kReuseIdentifier));
    if (!cell) cell = DockAppsCell::create(DockAppsCell::kReuseIdentifier, services_);
    // The key is set on every bind, not only at creation, because a reused cell may still hold the
    // other variant's key.
    cell->setDockAppsKey(dockAppsKey);
    cell->setBundleId(*entry);
    return cell;
}

void DockApps::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
}

}  // namespace togglepane
