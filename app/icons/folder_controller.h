// Where each application is installed.
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class FolderController : public ui::ViewController {
  public:
    static std::shared_ptr<FolderController> create();
    void loadView() override;

  private:
    FolderController() = default;
};

}  // namespace togglepane
