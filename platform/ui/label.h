// A line (or lines) of static text with a font, a colour and an alignment.
#pragma once
#include <memory>
#include <string>

#include "object.h"
#include "view.h"

namespace ui {

class Label : public View {
    UI_OBJECT(Label)

  public:
    static std::shared_ptr<Label> create(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return color_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return align_; }
    void setTextAlignment(TextAlignment alignment);

    std::string_view kind() const override { return "label"; }
    void describe(nlohmann::json& out) const override;

  protected:
    using View::View;

  private:
    std::string text_;
    Font font_;
    Color color_ = Color::black();
    TextAlignment align_ = TextAlignment::Left;
};

}  // namespace ui
