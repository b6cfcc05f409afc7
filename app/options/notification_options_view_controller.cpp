// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "notification_options_view_controller.h"

namespace togglepane {

std::shared_ptr<NotificationOptionsViewController> NotificationOptionsViewController::create() {
    auto controller =
        std::shared_ptr<NotificationOptionsViewController>(new NotificationOptionsViewController());
    controller->setTitle("Notification Options");
    return controller;
}

void NotificationOptionsViewController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
