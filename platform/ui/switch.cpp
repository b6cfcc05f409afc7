#include "switch.h"

#include "internal.h"

namespace ui {

std::shared_ptr<Switch> Switch::create(Rect frame) {
    // The control has one size on the platform; only the origin of the frame counts.
    return make(Rect{frame.x, frame.y, 94, 27});
}

void Switch::setOn(bool on, bool) {
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::userSetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
    // Copy: the handler may reload the table that owns this switch's row.
    auto handler = onValueChanged;
    auto keep = shared_from_this();
    if (handler) handler(*this);
}

void Switch::describe(nlohmann::json& out) const {
    out["on"] = on_;
}

}  // namespace ui
