#include "icons/folder_controller.h"

#include "icons/folder.h"
#include "icons/loading_sequence.h"

namespace togglepane {

std::shared_ptr<FolderController> FolderController::create() {
    auto controller = make();
    controller->setTitle("Folders");
    return controller;
}

void FolderController::loadView() {
    setView(Folder::create({0, 0, 320, 412}));
}

void FolderController::viewWillAppear(bool) {
    auto folder = std::dynamic_pointer_cast<Folder>(view());
    if (!folder) return;
    runLoadingSequence(progressHud, [&] { folder->reloadTableData(); });
}

}  // namespace togglepane
