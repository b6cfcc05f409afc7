// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "about_view_controller.h"

namespace togglepane {

std::shared_ptr<AboutViewController> AboutViewController::create() {
    auto controller = std::shared_ptr<AboutViewController>(new AboutViewController());
    controller->setTitle("About");
    return controller;
}

void AboutViewController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
