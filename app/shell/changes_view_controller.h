// The change-log page.
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class ChangesViewController : public ui::ViewController {
  public:
    static std::shared_ptr<ChangesViewController> create();
    void loadView() override;

  private:
    ChangesViewController() = default;
};

}  // namespace togglepane
