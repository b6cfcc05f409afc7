// A rounded-rectangle push button with a title and a touch-up-inside callback.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "object.h"
#include "view.h"

namespace ui {

enum class ButtonType { RoundedRect, Custom };

class Button : public View {
    UI_OBJECT(Button)

  public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::RoundedRect, Rect frame = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    ButtonType buttonType() const { return type_; }

    // Runs when the user taps the button (the front end's "tap").
    std::function<void()> onTouchUpInside;

    void touchesEnded() override;
    std::string_view kind() const override { return "button"; }
    void describe(nlohmann::json& out) const override;

  protected:
    Button(ButtonType type, Rect frame) : View(frame), type_(type) {}

  private:
    ButtonType type_;
    std::string title_;
};

}  // namespace ui
