// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "folder_controller.h"

namespace togglepane {

std::shared_ptr<FolderController> FolderController::create() {
    auto controller = std::shared_ptr<FolderController>(new FolderController());
    controller->setTitle("Folders");
    return controller;
}

void FolderController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
