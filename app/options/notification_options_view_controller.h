// The notification widget's options.
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class NotificationOptionsViewController : public ui::ViewController {
  public:
    static std::shared_ptr<NotificationOptionsViewController> create();
    void loadView() override;

  private:
    NotificationOptionsViewController() = default;
};

}  // namespace togglepane
