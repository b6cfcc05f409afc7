// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "theme_view_controller.h"

namespace togglepane {

std::shared_ptr<ThemeView> ThemeView::create(ui::Rect frame) {
    auto view = std::shared_ptr<ThemeView>(new ThemeView(frame));
    view->setBackgroundColor(ui::Color::white());
    return view;
}

std::shared_ptr<ThemeViewController> ThemeViewController::create() {
    auto controller = std::shared_ptr<ThemeViewController>(new ThemeViewController());
    controller->setTitle("Themes");
    return controller;
}

void ThemeViewController::setNotificationSection(bool notification) {
    notificationSection_ = notification;
    if (auto shown = std::dynamic_pointer_cast<ThemeView>(view()))
        shown->setNotificationSection(notification);
}

void ThemeViewController::loadView() {
    auto view = ThemeView::create({0, 0, 320, 412});
    view->setNotificationSection(notificationSection_);
    setView(view);
}

}  // namespace togglepane
