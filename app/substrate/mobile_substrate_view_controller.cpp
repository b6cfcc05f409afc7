/*
 * Makes the "MobileSubstrate" controller; its view, a 320 by 412 add-on screen sharing the
 * controller's services, is built only when loadView runs.
 */
#include "mobile_substrate_view_controller.h"

#include "substrate/mobile_substrate_view.h"

namespace togglepane {

std::shared_ptr<MobileSubstrateViewController> MobileSubstrateViewController::create(AppServices& services) {
    auto controller = make(services);
    controller->setTitle("MobileSubstrate");
    return controller;
}

void MobileSubstrateViewController::loadView() {
    setView(MobileSubstrateView::create({0, 0, 320, 412}, services_));
}

}  // namespace togglepane
