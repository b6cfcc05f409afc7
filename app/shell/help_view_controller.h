// The Help page: "Help.html" from the application bundle.
#pragma once
#include <memory>

#include "shell/page_view.h"
#include "ui/ui.h"

namespace togglepane {

class HelpView : public PageView {
  public:
    static std::shared_ptr<HelpView> create(ui::Rect frame);

  private:
    explicit HelpView(ui::Rect frame);
};

class HelpViewController : public ui::ViewController {
  public:
    static std::shared_ptr<HelpViewController> create();
    void loadView() override;

  private:
    HelpViewController() = default;
};

}  // namespace togglepane
