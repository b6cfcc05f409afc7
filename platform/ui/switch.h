// The on/off switch. onValueChanged runs only for a change the user made, never for setOn().
#pragma once
#include <functional>
#include <memory>

#include "object.h"
#include "view.h"

namespace ui {

class Switch : public View {
    UI_OBJECT(Switch)

  public:
    // The platform's switch is 94 x 27 points whatever frame it is given.
    static std::shared_ptr<Switch> create(Rect frame = {0, 0, 94, 27});

    bool isOn() const { return on_; }
    // A programmatic change: no onValueChanged. `animated` is kept for the front end only.
    void setOn(bool on, bool animated = false);

    // Runs after the user flipped the switch (the front end's "switch" event).
    std::function<void(Switch&)> onValueChanged;
    // Applies the user's flip: changes the value and runs onValueChanged when the value changed.
    void userSetOn(bool on);

    std::string_view kind() const override { return "switch"; }
    void describe(nlohmann::json& out) const override;

  protected:
    explicit Switch(Rect frame) : View(frame, 's') {}

  private:
    bool on_ = false;
};

}  // namespace ui
