/*
 * Runs the icon screens' shared table: buildTable makes it, reloadTableData refills AppsListing
 * from buildApplicationList and redraws, and the row count and entryAt answer from that vector.
 * reloadTableData dereferences homeTable, so buildTable must run first.
 */
#include "icons/apps_list_view.h"

#include "icons/application_list.h"

namespace togglepane {

void AppsListView::buildTable() {
    homeTable = ui::TableView::create({0, 0, 320, 367}, ui::TableViewStyle::Grouped);
    homeTable->setRowHeight(42);
    homeTable->setDataSource(this);
    homeTable->setDelegate(this);
    addSubview(homeTable);
}

void AppsListView::reloadTableData() {
    AppsListing = buildApplicationList();
    homeTable->reloadData();
}

int AppsListView::numberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? int(AppsListing.size()) : 0;
}

void AppsListView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
}

const std::string* AppsListView::entryAt(ui::IndexPath indexPath) const {
    // Negative or past-end rows, and any section but 0, give nullptr instead of indexing out of
    // range.
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= int(AppsListing.size()))
        return nullptr;
    return &AppsListing[indexPath.row];
}

}  // namespace togglepane
