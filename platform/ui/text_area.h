// A read-only block of text (the platform's text view, never editable here).
#pragma once
#include <memory>
#include <string>

#include "object.h"
#include "view.h"

namespace ui {

class TextArea : public View {
    UI_OBJECT(TextArea)

  public:
    static std::shared_ptr<TextArea> create(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);

    std::string_view kind() const override { return "textarea"; }
    void describe(nlohmann::json& out) const override;

  protected:
    using View::View;

  private:
    std::string text_;
    Font font_;
};

}  // namespace ui
