#include "icons/poof.h"

#include "icons/icon_state_cell.h"

namespace togglepane {

std::shared_ptr<Poof> Poof::create(ui::Rect frame) {
    auto view = make(frame);
    view->buildTable();
    return view;
}

std::shared_ptr<ui::TableCell> Poof::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    const std::string* entry = entryAt(indexPath);
    if (!entry) return nullptr;
    auto cell = std::dynamic_pointer_cast<IconStateCell>(
        table.dequeueReusableCellWithIdentifier(IconStateCell::kReuseIdentifier));
    if (!cell) cell = IconStateCell::create(*entry, IconStateCell::kReuseIdentifier);
    cell->setBundleId(*entry);
    return cell;
}

void Poof::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
}

}  // namespace togglepane
