/*
 * Each setter stores its value and marks the label for redrawing; describe adds the colour's hex
 * and the alignment name to what the base text view writes.
 */
#include "label.h"

#include <nlohmann/json.hpp>

namespace ui {

namespace {
const char* alignName(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center:
            return "center";
        case TextAlignment::Right:
            return "right";
        // Any alignment other than Center or Right, Left included, is reported as "left".
        default:
            return "left";
    }
}
}  // namespace

std::shared_ptr<Label> Label::create(Rect frame) {
    return make(frame);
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
    TextViewBase::describe(out);
    out["color"] = color_.hex();
    out["align"] = alignName(align_);
}

}  // namespace ui
