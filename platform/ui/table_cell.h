// One row of a table: text, font, standard image, accessory (type or view), selection style, reorder control
// and subviews of its own. Made by the table's data source; the table owns the cells it shows.
#pragma once
#include <memory>
#include <string>

#include "image.h"
#include "object.h"
#include "view.h"

namespace ui {

enum class CellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class CellSelectionStyle { None, Blue, Gray };
enum class CellEditingStyle { None, Delete, Insert };

class TableCell : public View {
    UI_OBJECT(TableCell)

  public:
    static std::shared_ptr<TableCell> create(std::string reuseIdentifier = {}, Rect frame = {});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);

    // The standard image, drawn at the left; the text starts after it.
    const std::shared_ptr<const Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image);

    CellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(CellAccessoryType type);
    // A view shown in place of the accessory (usually a Switch). The cell owns it.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);

    CellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(CellSelectionStyle style);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected, bool animated = false);

    // Shows the move handle while the table is in editing mode (the table sets it from its data source).
    bool showsReorderControl() const { return showsReorder_; }
    void setShowsReorderControl(bool shows);

    // Called when the table hands the cell out again through dequeueReusableCellWithIdentifier.
    virtual void prepareForReuse() { setSelected(false); }

    std::string_view kind() const override { return "cell"; }
    void describe(nlohmann::json& out) const override;

  protected:
    TableCell(std::string reuseIdentifier, Rect frame)
        : View(frame, 'r'), reuseIdentifier_(std::move(reuseIdentifier)) {}

  private:
    std::string reuseIdentifier_;
    std::string text_;
    Font font_ = Font::boldSystemFont(20);
    std::shared_ptr<const Image> image_;
    CellAccessoryType accessoryType_ = CellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    CellSelectionStyle selectionStyle_ = CellSelectionStyle::Blue;
    bool selected_ = false;
    bool showsReorder_ = false;
};

}  // namespace ui
