// The two options screens: type 1 the window and status-bar options ("TGP Options"), type 0 the system
// options ("SYS Options").
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class MoreViewController : public ui::ViewController {
  public:
    static std::shared_ptr<MoreViewController> create(int type);
    void loadView() override;

  private:
    explicit MoreViewController(int type) : type_(type) {}
    int type_;
};

}  // namespace togglepane
