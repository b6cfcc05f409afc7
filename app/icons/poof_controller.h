// The hidden-icons screen, "Off Hides": every listed item with a switch that hides or shows its home-screen
// icon through the icon hiding library. The list is built each time the screen is about to appear.
#pragma once
#include <memory>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class Poof;

class PoofController : public ui::ViewController {
    UI_OBJECT(PoofController)

  public:
    // `services` must outlive the controller.
    static std::shared_ptr<PoofController> create(AppServices& services);
    void loadView() override;
    void viewWillAppear(bool animated) override;

    // The overlay while the list loads; nullptr otherwise.
    const std::shared_ptr<ui::ProgressHud>& progress() const { return progressHud; }

  private:
    explicit PoofController(AppServices& services) : services_(services) {}
    std::shared_ptr<ui::ProgressHud> progressHud;
    AppServices& services_;
};

}  // namespace togglepane
