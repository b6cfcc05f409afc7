// The window's dock applications.
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class DockAppsController : public ui::ViewController {
  public:
    static std::shared_ptr<DockAppsController> create();
    // What the home menu's "Dock Applications" row does: the screen's opening steps, ending with a new
    // controller in window mode pushed on `navigation`.
    static void openFromMenu(ui::NavigationController& navigation);

    void setNotificationSection(bool notification) { notificationSection_ = notification; }
    bool notificationSection() const { return notificationSection_; }
    void loadView() override;

  private:
    DockAppsController() = default;
    bool notificationSection_ = false;
};

}  // namespace togglepane
