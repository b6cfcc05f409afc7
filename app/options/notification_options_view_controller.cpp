/*
 * Makes the "Notification Options" controller; loadView builds a 320x412 view that shares the
 * services.
 */
#include "notification_options_view_controller.h"

#include "options/notification_options_view.h"

namespace togglepane {

std::shared_ptr<NotificationOptionsViewController> NotificationOptionsViewController::create(
    AppServices& services) {
    auto controller = make(services);
    controller->setTitle("Notification Options");
    return controller;
}

void NotificationOptionsViewController::loadView() {
    auto view = NotificationOptionsView::create({0, 0, 320, 412}, services_);
    setView(view);
    // The view gets a pointer back to this controller, which it does not own.
    view->setParentViewController(this);
}

}  // namespace togglepane
