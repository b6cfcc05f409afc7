/*
 * Controller for the Folders screen, whose view is a Folder sized 320 by 412; before every
 * appearance it reloads the list inside the loading sequence.
 */
#include "icons/folder_controller.h"

#include "icons/folder.h"
#include "icons/loading_sequence.h"

namespace togglepane {

std::shared_ptr<FolderController> FolderController::create(AppServices& services) {
    auto controller = make(services);
    controller->setTitle("Folders");
    return controller;
}

void FolderController::loadView() {
    setView(Folder::create({0, 0, 320, 412}, services_));
}

void FolderController::viewWillAppear(bool) {
    auto folder = std::dynamic_pointer_cast<Folder>(view());
    // A view that is not a Folder skips both the reload and the overlay.
    if (!folder) return;
    runLoadingSequence(progressHud, [&] { folder->reloadTableData(); });
}

}  // namespace togglepane
