// Switching MobileSubstrate add-ons on and off.
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class MobileSubstrateViewController : public ui::ViewController {
  public:
    static std::shared_ptr<MobileSubstrateViewController> create();
    void loadView() override;

  private:
    MobileSubstrateViewController() = default;
};

}  // namespace togglepane
