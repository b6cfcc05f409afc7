// The "MobileSubstrate" screen: switches MobileSubstrate add-ons on and off, for debugging.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class MobileSubstrateViewController : public ui::ViewController {
    UI_OBJECT(MobileSubstrateViewController)

  public:
    static std::shared_ptr<MobileSubstrateViewController> create();
    void loadView() override;

  private:
    MobileSubstrateViewController() = default;
};

}  // namespace togglepane
