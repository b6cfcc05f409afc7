// What every view that shows a block of text holds: the text and its font. Labels add a colour and an
// alignment; text areas show it as it is.
#pragma once
#include <string>

#include "view.h"

namespace ui {

class TextViewBase : public View {
  public:
    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);

    // Writes "text" and "font"; subclasses add their own fields after it.
    void describe(nlohmann::json& out) const override;

  protected:
    using View::View;

  private:
    std::string text_;
    Font font_;
};

}  // namespace ui
