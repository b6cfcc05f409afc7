// The About page.
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class AboutViewController : public ui::ViewController {
  public:
    static std::shared_ptr<AboutViewController> create();
    void loadView() override;

  private:
    AboutViewController() = default;
};

}  // namespace togglepane
