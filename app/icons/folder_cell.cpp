/*
 * Builds a FolderCell: it sets the frame, builds the shared icon-and-name row, and then adds the
 * disclosure arrow as the accessory.
 */
#include "icons/folder_cell.h"

namespace togglepane {

std::shared_ptr<FolderCell> FolderCell::create(ui::Rect frame, const std::string& reuseIdentifier) {
    auto cell = make(reuseIdentifier);
    cell->setFrame(frame);
    cell->buildItemRow();
    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
    return cell;
}

}  // namespace togglepane
