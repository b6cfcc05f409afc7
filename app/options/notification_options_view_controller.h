// The "Notification Options" screen: six switches for how the notification widget looks.
#pragma once
#include <memory>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class NotificationOptionsViewController : public ui::ViewController {
    UI_OBJECT(NotificationOptionsViewController)

  public:
    // `services` must outlive the controller.
    static std::shared_ptr<NotificationOptionsViewController> create(AppServices& services);
    void loadView() override;

  private:
    explicit NotificationOptionsViewController(AppServices& services) : services_(services) {}
    AppServices& services_;
};

}  // namespace togglepane
