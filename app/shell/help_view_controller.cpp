#include "help_view_controller.h"

namespace togglepane {

HelpView::HelpView(ui::Rect frame) : PageView(frame, bundlePageUrl("Help.html")) {}

std::shared_ptr<HelpView> HelpView::create(ui::Rect frame) {
    return std::shared_ptr<HelpView>(new HelpView(frame));
}

std::shared_ptr<HelpViewController> HelpViewController::create() {
    auto controller = std::shared_ptr<HelpViewController>(new HelpViewController());
    controller->setTitle("Help");
    return controller;
}

void HelpViewController::loadView() {
    setView(HelpView::create({0, 20, 320, 412}));
}

}  // namespace togglepane
