/*
 * The Off Hides controller works like FolderController: its view is a Poof sized 320 by 412, and
 * the list is rebuilt under the loading overlay before each appearance.
 */
#include "icons/poof_controller.h"

#include "icons/loading_sequence.h"
#include "icons/poof.h"

namespace togglepane {

std::shared_ptr<PoofController> PoofController::create(AppServices& services) {
    auto controller = make(services);
    controller->setTitle("Off Hides");
    return controller;
}

void PoofController::loadView() {
    setView(Poof::create({0, 0, 320, 412}, services_));
}

void PoofController::viewWillAppear(bool) {
    auto poof = std::dynamic_pointer_cast<Poof>(view());
    if (!poof) return;
    // The lambda captures poof by reference; runLoadingSequence calls it before returning, so the
    // local is still alive when it runs.
    runLoadingSequence(progressHud, [&] { poof->reloadTableData(); });
}

}  // namespace togglepane
