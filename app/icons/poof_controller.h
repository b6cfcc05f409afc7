// Hiding home-screen icons.
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class PoofController : public ui::ViewController {
  public:
    static std::shared_ptr<PoofController> create();
    void loadView() override;

  private:
    PoofController() = default;
};

}  // namespace togglepane
