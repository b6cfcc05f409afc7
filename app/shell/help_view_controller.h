// The Help page.
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class HelpViewController : public ui::ViewController {
  public:
    static std::shared_ptr<HelpViewController> create();
    void loadView() override;

  private:
    HelpViewController() = default;
};

}  // namespace togglepane
