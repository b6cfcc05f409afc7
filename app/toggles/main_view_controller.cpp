/*
 * Builds the toggle list screen's controller and drives its row-moving mode. create sets the title
 * and a right button whose action reaches editButtonTapped through a weak pointer.
 * setNotificationSection stores the mode and passes it to the MainView, and loadView passes the
 * stored mode to any view made later. Move mode is one file-level flag shared by every controller
 * and read through isEditing.
 */
#include "main_view_controller.h"

namespace togglepane {
namespace {
// One flag for the process, so a new controller starts in whatever mode the last tap left.
bool editing = false;
}

bool MainViewController::isEditing() {
    return editing;
}

std::shared_ptr<MainViewController> MainViewController::create(AppServices& services) {
    auto controller = make(services);
    controller->setTitle("Set Toggles");
    // The button belongs to the controller, so its action must not own it.
    std::weak_ptr<MainViewController> weak = controller;
    controller->navigationItem().setRightBarButton(
        ui::BarButton::create("Move Rows", ui::BarButtonStyle::Bordered, [weak] {
            if (auto self = weak.lock()) self->editButtonTapped();
        }));
    return controller;
}

void MainViewController::setNotificationSection(bool notification) {
    NotificationSection = notification ? 1 : 0;
    if (!isViewLoaded()) {
        view();  // loadView hands the mode to the new view
        return;
    }
    if (auto shown = std::dynamic_pointer_cast<MainView>(view())) shown->setNotificationSection(notification);
}

void MainViewController::loadView() {
    auto view = MainView::create({0, 0, 320, 412}, services_);
    setView(view);
    view->setNotificationSection(NotificationSection == 1);
}

void MainViewController::editButtonTapped() {
    auto& item = navigationItem();
    if (!editing) {
        item.setHidesBackButton(true, true);
        if (item.rightBarButton()) item.rightBarButton()->setTitle("Save");
        editing = true;
    } else {
        item.setHidesBackButton(false, true);
        if (item.rightBarButton()) item.rightBarButton()->setTitle("Move Rows");
        editing = false;
    }
    // The view is told to switch its order mode after the flag and title change, in both
    // directions.
    if (auto shown = std::dynamic_pointer_cast<MainView>(view())) shown->editOrder();
}

}  // namespace togglepane
