// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "help_view_controller.h"

namespace togglepane {

std::shared_ptr<HelpViewController> HelpViewController::create() {
    auto controller = std::shared_ptr<HelpViewController>(new HelpViewController());
    controller->setTitle("Help");
    return controller;
}

void HelpViewController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
