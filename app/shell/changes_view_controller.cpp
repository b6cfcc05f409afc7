// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "changes_view_controller.h"

namespace togglepane {

std::shared_ptr<ChangesViewController> ChangesViewController::create() {
    auto controller = std::shared_ptr<ChangesViewController>(new ChangesViewController());
    controller->setTitle("Changes");
    return controller;
}

void ChangesViewController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
