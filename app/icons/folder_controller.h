// The app folders screen, "Folders": every listed item; a tap shows its installation path. Changes nothing.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class FolderController : public ui::ViewController {
    UI_OBJECT(FolderController)

  public:
    static std::shared_ptr<FolderController> create();
    void loadView() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::ProgressHud>& progress() const { return progressHud; }

  private:
    FolderController() = default;
    std::shared_ptr<ui::ProgressHud> progressHud;
};

}  // namespace togglepane
