// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "poof_controller.h"

namespace togglepane {

std::shared_ptr<PoofController> PoofController::create() {
    auto controller = std::shared_ptr<PoofController>(new PoofController());
    controller->setTitle("Off Hides");
    return controller;
}

void PoofController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
