// The app folders screen, "Folders": every listed item; a tap shows its installation path. Changes nothing.
#pragma once
#include <memory>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class FolderController : public ui::ViewController {
    UI_OBJECT(FolderController)

  public:
    // `services` must outlive the controller.
    static std::shared_ptr<FolderController> create(AppServices& services);
    void loadView() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::ProgressHud>& progress() const { return progressHud; }

  private:
    explicit FolderController(AppServices& services) : services_(services) {}
    std::shared_ptr<ui::ProgressHud> progressHud;
    AppServices& services_;
};

}  // namespace togglepane
