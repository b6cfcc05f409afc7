// placeholder until its screen is built: a plain screen with its final title and creation interface.
#include "mobile_substrate_view_controller.h"

namespace togglepane {

std::shared_ptr<MobileSubstrateViewController> MobileSubstrateViewController::create() {
    auto controller = std::shared_ptr<MobileSubstrateViewController>(new MobileSubstrateViewController());
    controller->setTitle("MobileSubstrate");
    return controller;
}

void MobileSubstrateViewController::loadView() {
    auto view = ui::View::create({0, 0, 320, 412});
    view->setBackgroundColor(ui::Color::white());
    setView(view);
}

}  // namespace togglepane
