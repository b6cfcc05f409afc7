// What the icon screens' views share: a grouped table (320 by 367, rows 42 high, one section) with one row
// per entry of the application list, which reloadTableData rebuilds. The view is its table's data source and
// delegate; the table asks only for the rows in view.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace togglepane {

class AppsListView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
  public:
    // AppsListing = buildApplicationList(); the table reloads.
    void reloadTableData();

    ui::TableView& table() const { return *homeTable; }
    const std::vector<std::string>& apps() const { return AppsListing; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    // A tap only takes the highlight away again; screens that act on a tap override this.
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  protected:
    explicit AppsListView(ui::Rect frame) : ui::View(frame) {}
    // Makes the table; call once from the subclass's create().
    void buildTable();
    // The entry a row shows, or nullptr outside the list.
    const std::string* entryAt(ui::IndexPath indexPath) const;
    // The row's cell of type Cell: one the table has for reuse, else `make()`; bound to the row's entry.
    // nullptr outside the list.
    template <class Cell, class Make>
    std::shared_ptr<ui::TableCell> entryCell(ui::TableView& table, ui::IndexPath indexPath, Make make) const {
        const std::string* entry = entryAt(indexPath);
        if (!entry) return nullptr;
        auto cell =
            std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier));
        if (!cell) cell = make(*entry);
        cell->setBundleId(*entry);
        return cell;
    }

    std::shared_ptr<ui::TableView> homeTable;
    std::vector<std::string> AppsListing;
};

}  // namespace togglepane
