/*
 * Holds a one-line field's text, placeholder, border and keyboard look, and tracks keyboard focus
 * through one pointer shared by all fields. Setters and focus changes call setNeedsDisplay.
 * userSetText is the path for typing and adds the onTextChanged callback on top of setText.
 * describe writes the field's state into its snapshot.
 */
#include "text_field.h"

#include "internal.h"

namespace ui {

namespace {
// The field with focus, or nullptr; resignFirstResponder and the destructor clear it so it does
// not outlive that field.
TextField* gFirstResponder = nullptr;

const char* borderName(TextBorderStyle s) {
    switch (s) {
        case TextBorderStyle::Line:
            return "line";
        case TextBorderStyle::Bezel:
            return "bezel";
        case TextBorderStyle::RoundedRect:
            return "rounded";
        default:
            // None, and any value outside the listed ones, is written as "none".
            return "none";
    }
}
}  // namespace

std::shared_ptr<TextField> TextField::create(Rect frame) {
    return make(frame);
}

TextField::~TextField() {
    if (gFirstResponder == this) gFirstResponder = nullptr;
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
}
void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}
void TextField::setBorderStyle(TextBorderStyle style) {
    border_ = style;
    setNeedsDisplay();
}

void TextField::becomeFirstResponder() {
    // Taking focus overwrites the pointer, so the field that had focus loses it without a call of
    // its own.
    gFirstResponder = this;
    setNeedsDisplay();
}
void TextField::resignFirstResponder() {
    if (gFirstResponder != this) return;
    gFirstResponder = nullptr;
    setNeedsDisplay();
}
bool TextField::isFirstResponder() const {
    return gFirstResponder == this;
}
TextField* TextField::firstResponder() {
    return gFirstResponder;
}

void TextField::userSetText(std::string text) {
    setText(std::move(text));
    // The callback is copied before it runs, so a handler that reassigns onTextChanged does not
    // replace the function while it is running.
    auto changed = onTextChanged;
    if (changed) changed(*this);
}

void TextField::describe(nlohmann::json& out) const {
    out["text"] = text_;
    out["focused"] = isFirstResponder();
    out["border"] = borderName(border_);
    // An empty placeholder leaves the key out of the snapshot entirely.
    if (!placeholder_.empty()) out["placeholder"] = placeholder_;
}

}  // namespace ui
