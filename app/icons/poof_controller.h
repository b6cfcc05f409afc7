// The hidden-icons screen, "Off Hides": every listed item with a switch that hides or shows its home-screen
// icon through the icon hiding library. The list is built each time the screen is about to appear.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class Poof;

class PoofController : public ui::ViewController {
    UI_OBJECT(PoofController)

  public:
    static std::shared_ptr<PoofController> create();
    void loadView() override;
    void viewWillAppear(bool animated) override;

    // The overlay while the list loads; nullptr otherwise.
    const std::shared_ptr<ui::ProgressHud>& progress() const { return progressHud; }

  private:
    PoofController() = default;
    std::shared_ptr<ui::ProgressHud> progressHud;
};

}  // namespace togglepane
