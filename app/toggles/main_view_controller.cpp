// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "main_view_controller.h"

namespace togglepane {

std::shared_ptr<MainView> MainView::create(ui::Rect frame) {
    auto view = std::shared_ptr<MainView>(new MainView(frame));
    view->setBackgroundColor(ui::Color::white());
    return view;
}

std::shared_ptr<MainViewController> MainViewController::create() {
    auto controller = std::shared_ptr<MainViewController>(new MainViewController());
    controller->setTitle("Set Toggles");
    return controller;
}

void MainViewController::setNotificationSection(bool notification) {
    notificationSection_ = notification;
    if (auto shown = std::dynamic_pointer_cast<MainView>(view())) shown->setNotificationSection(notification);
}

void MainViewController::loadView() {
    auto view = MainView::create({0, 0, 320, 412});
    view->setNotificationSection(notificationSection_);
    setView(view);
}

}  // namespace togglepane
