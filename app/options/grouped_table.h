// The grouped table that fills the home, options and add-on screens: made, handed to its view (which answers
// for the rows and their taps), and loaded.
#pragma once
#include <memory>
#include <optional>

#include "ui/ui.h"

namespace togglepane {

// `Owner` is the screen's view, also the table's data source and delegate.
template <class Owner>
std::shared_ptr<ui::TableView> addGroupedTable(Owner& owner, ui::Rect frame,
                                               std::optional<double> rowHeight = std::nullopt) {
    auto table = ui::TableView::create(frame, ui::TableViewStyle::Grouped);
    if (rowHeight) table->setRowHeight(*rowHeight);
    table->setDataSource(&owner);
    table->setDelegate(&owner);
    owner.addSubview(table);
    table->reloadData();
    return table;
}

}  // namespace togglepane
