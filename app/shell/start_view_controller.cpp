/*
 * Root screen of the menu: create titles it and adds bar buttons that push the About page (left)
 * and the Help page (right) onto the navigation stack. loadView makes the StartView and gives it a
 * pointer back to this controller, through which its rows reach the same stack.
 */
#include "start_view_controller.h"

#include "about_view_controller.h"
#include "help_view_controller.h"
#include "start_view.h"

namespace togglepane {

std::shared_ptr<StartViewController> StartViewController::create(AppServices& services) {
    auto controller = make(services);
    controller->setTitle("Togglepane");
    // The buttons hold the controller weakly: the navigation item lives inside it.
    std::weak_ptr<StartViewController> weak = controller;
    controller->navigationItem().setLeftBarButton(
        ui::BarButton::create("About", ui::BarButtonStyle::Bordered, [weak] {
            if (auto self = weak.lock()) self->backButtonTapped();
        }));
    controller->navigationItem().setRightBarButton(
        ui::BarButton::create("Help", ui::BarButtonStyle::Bordered, [weak] {
            if (auto self = weak.lock()) self->editButtonTapped();
        }));
    return controller;
}

void StartViewController::loadView() {
    auto view = StartView::create({0, 0, 320, 412}, services_);
    // The view keeps this pointer without owning it; row taps use it to find the navigation
    // controller.
    view->setParentViewController(this);
    setView(view);
}

void StartViewController::backButtonTapped() {
    // Does nothing when the controller is not on a navigation stack, as does the Help button.
    if (auto* navigation = navigationController())
        navigation->pushViewController(AboutViewController::create(), true);
}

void StartViewController::editButtonTapped() {
    if (auto* navigation = navigationController())
        navigation->pushViewController(HelpViewController::create(), true);
}

}  // namespace togglepane
