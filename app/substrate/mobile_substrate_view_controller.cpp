#include "mobile_substrate_view_controller.h"

#include "substrate/mobile_substrate_view.h"

namespace togglepane {

std::shared_ptr<MobileSubstrateViewController> MobileSubstrateViewController::create() {
    auto controller = make();
    controller->setTitle("MobileSubstrate");
    return controller;
}

void MobileSubstrateViewController::loadView() {
    setView(MobileSubstrateView::create({0, 0, 320, 412}));
}

}  // namespace togglepane
