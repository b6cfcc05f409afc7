// What the rows of the icon screens share: the item's 30 by 30 icon at 15,8 over a reserved standard image
// ("blankimage.png"), its display name as the text, no selection highlight.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/ui.h"

namespace togglepane {

class ItemCell : public ui::TableCell {
  public:
    const std::optional<std::string>& displayName() const { return title; }
    ui::ImageView& iconView() const { return *smallIconView; }

  protected:
    explicit ItemCell(std::string reuseIdentifier);
    // Builds the icon view and the reserved image; subclasses call it once after construction.
    void buildItemRow();
    // Shows the name and icon of `displayId` (empty text without a name, no icon when none loads).
    void showItem(const std::string& displayId);

    std::optional<std::string> title;
    std::shared_ptr<ui::ImageView> smallIconView;
};

// A row with an on/off switch (94 by 27, clear background) as its accessory.
class SwitchItemCell : public ItemCell {
  public:
    ui::Switch& switchControl() const { return *Switch; }
    const std::string& bundleId() const { return BundleId; }

  protected:
    using ItemCell::ItemCell;
    // buildItemRow() and the switch, whose value-changed event runs `buttonPushed`.
    void buildSwitchRow();
    virtual void buttonPushed(ui::Switch& sender) = 0;

    std::shared_ptr<ui::Switch> Switch;
    std::string BundleId;
};

}  // namespace togglepane
