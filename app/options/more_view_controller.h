// The two options screens: type 1 the window and status-bar options ("TGP Options"), type 0 the system
// options ("SYS Options"). The view (MoreView) is made on demand.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class MoreViewController : public ui::ViewController {
    UI_OBJECT(MoreViewController)

  public:
    // Type 1 gives the window options; any other value the system options.
    static std::shared_ptr<MoreViewController> create(int type);
    void loadView() override;

  private:
    explicit MoreViewController(bool type) : type(type) {}
    bool type;
};

}  // namespace togglepane
