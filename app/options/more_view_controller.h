// The two options screens: type 1 the window and status-bar options ("TGP Options"), type 0 the system
// options ("SYS Options"). The view (MoreView) is made on demand.
#pragma once
#include <memory>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class MoreViewController : public ui::ViewController {
    UI_OBJECT(MoreViewController)

  public:
    // Type 1 gives the window options; any other value the system options. `services` must outlive it.
    static std::shared_ptr<MoreViewController> create(int type, AppServices& services);
    void loadView() override;

  private:
    MoreViewController(bool type, AppServices& services) : type(type), services_(services) {}
    bool type;
    AppServices& services_;
};

}  // namespace togglepane
