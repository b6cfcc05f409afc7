// A one-line editable text field. The front end sends the whole text after the user typed ("text" event).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "object.h"
#include "view.h"

namespace ui {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class KeyboardAppearance { Default, Alert };

class TextField : public View {
    UI_OBJECT(TextField)

  public:
    static std::shared_ptr<TextField> create(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle style);
    KeyboardAppearance keyboardAppearance() const { return keyboard_; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { keyboard_ = appearance; }

    // Keyboard focus: at most one field has it.
    void becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const;
    // The field that has the keyboard focus, or nullptr.
    static TextField* firstResponder();

    // Runs after the user changed the text (not after setText).
    std::function<void(TextField&)> onTextChanged;
    // Applies the user's typing: sets the text and runs onTextChanged.
    void userSetText(std::string text);

    ~TextField() override;
    std::string_view kind() const override { return "textfield"; }
    void describe(nlohmann::json& out) const override;

  protected:
    explicit TextField(Rect frame) : View(frame, 'f') {}

  private:
    std::string text_;
    std::string placeholder_;
    TextBorderStyle border_ = TextBorderStyle::None;
    KeyboardAppearance keyboard_ = KeyboardAppearance::Default;
};

}  // namespace ui
