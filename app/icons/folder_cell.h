// One row of the app folders screen: the item's icon and name with a disclosure arrow. The row keeps no
// identifier; the screen looks the entry up by row index.
#pragma once
#include <memory>
#include <string>

#include "icons/item_cell.h"

namespace togglepane {

class FolderCell : public ItemCell {
    UI_OBJECT(FolderCell)

  public:
    static constexpr const char* kReuseIdentifier = "FolderCell";
    static std::shared_ptr<FolderCell> create(ui::Rect frame, const std::string& reuseIdentifier);

    void setBundleId(const std::string& displayId) { showItem(displayId); }

  private:
    using ItemCell::ItemCell;
};

}  // namespace togglepane
