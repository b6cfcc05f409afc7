// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "more_view_controller.h"

namespace togglepane {

std::shared_ptr<MoreViewController> MoreViewController::create(int type) {
    auto controller = std::shared_ptr<MoreViewController>(new MoreViewController(type));
    controller->setTitle(type == 1 ? "TGP Options" : "SYS Options");
    return controller;
}

void MoreViewController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
