#include "button.h"

#include "internal.h"

namespace ui {

std::shared_ptr<Button> Button::create(ButtonType type, Rect frame) {
    return make(type, frame);
}

void Button::setTitle(std::string title) {
    title_ = std::move(title);
    setNeedsDisplay();
}

void Button::touchesEnded() {
    // Copy: the action may replace the callback or release the button.
    auto action = onTouchUpInside;
    if (action) action();
}

void Button::describe(nlohmann::json& out) const {
    out["title"] = title_;
}

}  // namespace ui
