#include "about_view_controller.h"

namespace togglepane {

AboutView::AboutView(ui::Rect frame) : PageView(frame, bundlePageUrl("About.html")) {}

std::shared_ptr<AboutView> AboutView::create(ui::Rect frame) {
    return std::shared_ptr<AboutView>(new AboutView(frame));
}

std::shared_ptr<AboutViewController> AboutViewController::create() {
    auto controller = std::shared_ptr<AboutViewController>(new AboutViewController());
    controller->setTitle("About");
    return controller;
}

void AboutViewController::loadView() {
    setView(AboutView::create({0, 20, 320, 412}));
}

}  // namespace togglepane
