/*
 * Stores the text and font for views that show text; each setter marks a change, and describe
 * writes both fields to the snapshot.
 */
#include "text_view_base.h"

#include "internal.h"

namespace ui {

void TextViewBase::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}

void TextViewBase::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void TextViewBase::describe(nlohmann::json& out) const {
    out["text"] = text_;
    out["font"] = detail::fontJson(font_);
}

}  // namespace ui
