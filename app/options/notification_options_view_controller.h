// The "Notification Options" screen: six switches for how the notification widget looks.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class NotificationOptionsViewController : public ui::ViewController {
    UI_OBJECT(NotificationOptionsViewController)

  public:
    static std::shared_ptr<NotificationOptionsViewController> create();
    void loadView() override;

  private:
    NotificationOptionsViewController() = default;
};

}  // namespace togglepane
