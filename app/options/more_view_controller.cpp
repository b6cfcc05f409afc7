/*
 * Makes an options screen controller; loadView builds a 320x412 MoreView from the stored flag.
 */
#include "more_view_controller.h"

#include "options/more_view.h"

namespace togglepane {

std::shared_ptr<MoreViewController> MoreViewController::create(int type, AppServices& services) {
    // Only type 1 gives true; 0 or any other value selects the system options.
    auto controller = make(type == 1, services);
    controller->setTitle(type == 1 ? "TGP Options" : "SYS Options");
    return controller;
}

void MoreViewController::loadView() {
    setView(MoreView::create({0, 0, 320, 412}, type, services_));
}

}  // namespace togglepane
