// The home menu's controller: the root of the navigation stack, with the About and Help buttons.
#pragma once
#include <memory>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class StartViewController : public ui::ViewController {
    UI_OBJECT(StartViewController)

  public:
    // `services` is handed on to every screen the menu opens; it must outlive the controller.
    static std::shared_ptr<StartViewController> create(AppServices& services);
    void loadView() override;

    void backButtonTapped();  // pushes the About page
    void editButtonTapped();  // pushes the Help page

  private:
    explicit StartViewController(AppServices& services) : services_(services) {}
    AppServices& services_;
};

}  // namespace togglepane
