// The dock screen, "Dock Apps": every listed item with a switch that puts it into the dock (at most 12), and
// "Fix Blanks", which drops entries of items no longer installed and ends the application with a respring.
#pragma once
#include <memory>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class DockApps;

class DockAppsController : public ui::ViewController {
    UI_OBJECT(DockAppsController)

  public:
    static constexpr const char* kWarningGivenKey = "DockAppWarningGiven";

    // `services` must outlive the controller.
    static std::shared_ptr<DockAppsController> create(AppServices& services);
    // What the home menu's "Dock Applications" row does: the one-time warning (it does not wait), then a new
    // controller in window mode pushed on `navigation`.
    static void openFromMenu(ui::NavigationController& navigation, AppServices& services);

    // NO: the window's dock; YES: the notification widget's. Handed on to the view, which is made if needed.
    void setNotificationSection(bool notification);
    bool notificationSection() const { return NotificationSection; }
    // The "Fix Blanks" button's action.
    void editButtonTapped();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::ProgressHud>& progress() const { return progressHud; }

  private:
    explicit DockAppsController(AppServices& services) : services_(services) {}
    std::shared_ptr<DockApps> dockView();

    std::shared_ptr<ui::ProgressHud> progressHud;
    bool NotificationSection = false;
    AppServices& services_;
};

}  // namespace togglepane
