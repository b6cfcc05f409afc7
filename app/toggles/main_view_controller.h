// The toggle list screen, for the pull-down window (NO) or the notification widget (YES). Its right button
// switches between "Move Rows" and "Save"; the back button hides while rows are being moved.
#pragma once
#include <memory>

#include "services/app_services.h"
#include "toggles/main_view.h"
#include "ui/ui.h"

namespace togglepane {

class MainViewController : public ui::ViewController {
    UI_OBJECT(MainViewController)

  public:
    // `services` must outlive the controller.
    static std::shared_ptr<MainViewController> create(AppServices& services);
    // Stores the mode and hands it to the view, making the view first if needed.
    void setNotificationSection(bool notification);
    void loadView() override;
    // "Move Rows" / "Save".
    void editButtonTapped();

    // True while a toggle list is in move mode; one flag for the whole process.
    static bool isEditing();

  private:
    explicit MainViewController(AppServices& services) : services_(services) {}
    unsigned char NotificationSection = 0;
    AppServices& services_;
};

}  // namespace togglepane
