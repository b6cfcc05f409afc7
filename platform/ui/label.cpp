#include "label.h"

#include "internal.h"

namespace ui {

namespace {
const char* alignName(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center:
            return "center";
        case TextAlignment::Right:
            return "right";
        default:
            return "left";
    }
}
}  // namespace

std::shared_ptr<Label> Label::create(Rect frame) {
    return make(frame);
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}
void Label::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}
void Label::setTextColor(Color color) {
    color_ = color;
    setNeedsDisplay();
}
void Label::setTextAlignment(TextAlignment alignment) {
    align_ = alignment;
    setNeedsDisplay();
}

void Label::describe(nlohmann::json& out) const {
    out["text"] = text_;
    out["font"] = detail::fontJson(font_);
    out["color"] = color_.hex();
    out["align"] = alignName(align_);
}

}  // namespace ui
