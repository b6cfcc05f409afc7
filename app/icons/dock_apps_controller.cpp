// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "dock_apps_controller.h"

namespace togglepane {

std::shared_ptr<DockAppsController> DockAppsController::create() {
    auto controller = std::shared_ptr<DockAppsController>(new DockAppsController());
    controller->setTitle("Dock Apps");
    return controller;
}

void DockAppsController::openFromMenu(ui::NavigationController& navigation) {
    auto controller = create();
    controller->setNotificationSection(false);
    navigation.pushViewController(controller, true);
}

void DockAppsController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
