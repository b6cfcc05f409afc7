// The "MobileSubstrate" screen: switches MobileSubstrate add-ons on and off, for debugging.
#pragma once
#include <memory>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class MobileSubstrateViewController : public ui::ViewController {
    UI_OBJECT(MobileSubstrateViewController)

  public:
    // `services` must outlive the controller.
    static std::shared_ptr<MobileSubstrateViewController> create(AppServices& services);
    void loadView() override;

  private:
    explicit MobileSubstrateViewController(AppServices& services) : services_(services) {}
    AppServices& services_;
};

}  // namespace togglepane
