/*
 * Builds the shared icon-row layout and fills it for each item; SwitchItemCell builds the same row
 * and then adds a switch as the accessory.
 */
#include "icons/item_cell.h"

#include "icons/application_list.h"

namespace togglepane {

ItemCell::ItemCell(std::string reuseIdentifier) : ui::TableCell(std::move(reuseIdentifier), {}) {}

void ItemCell::buildItemRow() {
    // The standard image only reserves room, so the text starts after the icon drawn over it.
    setImage(ui::Image::named("blankimage.png"));
    smallIconView = ui::ImageView::create({15, 8, 30, 30});
    addSubview(smallIconView);
    setSelectionStyle(ui::CellSelectionStyle::None);
}

void ItemCell::showItem(const std::string& displayId) {
    // The name is kept as an optional, so displayName() can tell a missing name from an empty one
    // even though both show as empty text.
    title = displayNameForIdentifier(displayId);
    setText(title.value_or(""));
    // Binding again replaces both the text and the icon, so a reused row keeps nothing from its
    // previous item.
    smallIconView->setImageFile(iconPathForIdentifier(displayId));
}

void SwitchItemCell::buildSwitchRow() {
    buildItemRow();
    Switch = ui::Switch::create({0, 0, 94, 27});
    Switch->setBackgroundColor(ui::Color::clear());
    Switch->onValueChanged = [this](ui::Switch& sender) { buttonPushed(sender); };
    setAccessoryView(Switch);
}

}  // namespace togglepane
