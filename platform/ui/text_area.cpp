#include "text_area.h"

#include "internal.h"

namespace ui {

std::shared_ptr<TextArea> TextArea::create(Rect frame) {
    return make(frame);
}

void TextArea::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}
void TextArea::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void TextArea::describe(nlohmann::json& out) const {
    out["text"] = text_;
    out["font"] = detail::fontJson(font_);
}

}  // namespace ui
