/*
 * Holds what one table row shows and reports it as JSON through describe(). Each setter stores its
 * value and marks the cell for redraw. setAccessoryView also makes the accessory a subview and
 * places it at the right edge of the row. describe() names the accessory type and selection style
 * as strings and adds the switch's id and state when the accessory view is a Switch.
 */
#include "table_cell.h"

#include "internal.h"
#include "switch.h"

namespace ui {

namespace {
const char* accessoryName(CellAccessoryType t) {
    switch (t) {
        case CellAccessoryType::DisclosureIndicator:
            return "disclosure";
        case CellAccessoryType::DetailDisclosureButton:
            return "detail";
        case CellAccessoryType::Checkmark:
            return "checkmark";
        default:
            return "none";
    }
}
const char* selectionName(CellSelectionStyle s) {
    switch (s) {
        case CellSelectionStyle::None:
            return "none";
        case CellSelectionStyle::Gray:
            return "gray";
        default:
            // Blue, the default style, and any value not listed here read as "blue".
            return "blue";
    }
}
}  // namespace

std::shared_ptr<TableCell> TableCell::create(std::string reuseIdentifier, Rect frame) {
    return make(std::move(reuseIdentifier), frame);
}

void TableCell::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}
void TableCell::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}
void TableCell::setImage(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    setNeedsDisplay();
}
void TableCell::setAccessoryType(CellAccessoryType type) {
    accessoryType_ = type;
    setNeedsDisplay();
}

void TableCell::setAccessoryView(std::shared_ptr<View> view) {
    // Setting the same view again changes nothing; otherwise the old view is taken out of the cell
    // before the new one replaces it.
    if (accessoryView_ == view) return;
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) {
        // The accessory sits at the right edge, centred vertically; it is a subview so that its events find
        // it.
        Rect f = accessoryView_->frame();
        // Before the table gives the cell a frame, a 44-point row and a 320-point width with a
        // 30-point margin are assumed: a 94 x 27 switch then goes at x 196, y 8.5. The table's
        // configureCell later places it again.
        double rowHeight = frame().h > 0 ? frame().h : 44;
        accessoryView_->setFrame(
            {frame().w > 0 ? frame().w - 10 - f.w : 320 - 30 - f.w, (rowHeight - f.h) / 2, f.w, f.h});
        addSubview(accessoryView_);
    }
    setNeedsDisplay();
}

void TableCell::setSelectionStyle(CellSelectionStyle style) {
    selectionStyle_ = style;
    setNeedsDisplay();
}
void TableCell::setSelected(bool selected, bool) {
    // An unchanged value does not mark the cell for redraw.
    if (selected == selected_) return;
    selected_ = selected;
    setNeedsDisplay();
}
void TableCell::setShowsReorderControl(bool shows) {
    if (shows == showsReorder_) return;
    showsReorder_ = shows;
    setNeedsDisplay();
}

void TableCell::describe(nlohmann::json& out) const {
    out["text"] = text_;
    out["font"] = detail::fontJson(font_);
    // The image is reported by its file path, or null when there is none.
    out["image"] =
        image_ ? nlohmann::json(detail::fileUrlPath(image_->devicePath())) : nlohmann::json(nullptr);
    out["accessory"] = accessoryName(accessoryType_);
    // Only a Switch accessory is reported; any other accessory view, or none, gives "switch":
    // null.
    if (auto* sw = dynamic_cast<const Switch*>(accessoryView_.get()))
        out["switch"] = {{"id", sw->elementId()}, {"on", sw->isOn()}};
    else
        out["switch"] = nullptr;
    out["selected"] = selected_;
    out["selectionStyle"] = selectionName(selectionStyle_);
}

}  // namespace ui
