// A line (or lines) of static text with a font, a colour and an alignment.
#pragma once
#include <memory>

#include "object.h"
#include "text_view_base.h"

namespace ui {

class Label : public TextViewBase {
    UI_OBJECT(Label)

  public:
    static std::shared_ptr<Label> create(Rect frame = {});

    Color textColor() const { return color_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return align_; }
    void setTextAlignment(TextAlignment alignment);

    std::string_view kind() const override { return "label"; }
    void describe(nlohmann::json& out) const override;

  protected:
    using TextViewBase::TextViewBase;

  private:
    Color color_ = Color::black();
    TextAlignment align_ = TextAlignment::Left;
};

}  // namespace ui
