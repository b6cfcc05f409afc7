/*
 * Sets up the Dock Apps screen. create adds the Fix Blanks button, loadView makes a DockApps view,
 * and viewWillAppear rebuilds its list under the loading sequence. Calls that reach the view go
 * through dockView, which yields nullptr when the view is not a DockApps.
 */
#include "icons/dock_apps_controller.h"

#include "foundation/defaults.h"
#include "icons/dock_apps.h"
#include "icons/loading_sequence.h"

namespace togglepane {

std::shared_ptr<DockAppsController> DockAppsController::create(AppServices& services) {
    auto controller = make(services);
    controller->setTitle("Dock Apps");
    // The button's action holds only a weak pointer, so the controller's own button does not keep
    // it alive. Once the controller is gone, a tap does nothing.
    std::weak_ptr<DockAppsController> weak = controller;
    controller->navigationItem().setRightBarButton(
        ui::BarButton::create("Fix Blanks", ui::BarButtonStyle::Bordered, [weak] {
            if (auto self = weak.lock()) self->editButtonTapped();
        }));
    return controller;
}

void DockAppsController::openFromMenu(ui::NavigationController& navigation, AppServices& services) {
    auto& prefs = foundation::Defaults::standard();
    // A value of any kind counts as given.
    if (!prefs.object(kWarningGivenKey)) {
        services.showMessageWithTitle(
            "Adding apps to the dock no longer hides them. To hide them use the hidden icons section. (This "
            "alert "
            "will not be shown again)",
            "Dock Apps");
        prefs.setString(kWarningGivenKey, "1");
        foundation::ignore(prefs.synchronize());  // unsaved, the warning shows once more next time: harmless
    }
    auto controller = create(services);
    controller->setNotificationSection(false);
    navigation.pushViewController(controller, true);
}

std::shared_ptr<DockApps> DockAppsController::dockView() {
    return std::dynamic_pointer_cast<DockApps>(view());
}

void DockAppsController::setNotificationSection(bool notification) {
    // The flag is kept even when no DockApps view exists. Passing it to the view switches the key
    // and rebuilds the list.
    NotificationSection = notification;
    if (auto dock = dockView()) dock->setNotificationSection(notification);
}

void DockAppsController::editButtonTapped() {
    if (auto dock = dockView()) dock->fixPressed();
}

void DockAppsController::loadView() {
    setView(DockApps::create({0, 0, 320, 412}, services_));
}

void DockAppsController::viewWillAppear(bool) {
    auto dock = dockView();
    if (!dock) return;
    // The lambda captures the local dock by reference, so it must run before viewWillAppear
    // returns.
    runLoadingSequence(progressHud, [&] { dock->reloadTableData(); });
}

}  // namespace togglepane
