// The home menu's controller: the root of the navigation stack, with the About and Help buttons.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class StartViewController : public ui::ViewController {
    UI_OBJECT(StartViewController)

  public:
    static std::shared_ptr<StartViewController> create();
    void loadView() override;

    void backButtonTapped();  // pushes the About page
    void editButtonTapped();  // pushes the Help page

  private:
    StartViewController() = default;
};

}  // namespace togglepane
