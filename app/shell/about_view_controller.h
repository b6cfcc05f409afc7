// The About page: "About.html" from the application bundle.
#pragma once
#include <memory>

#include "shell/page_view.h"
#include "ui/ui.h"

namespace togglepane {

class AboutView : public PageView {
  public:
    static std::shared_ptr<AboutView> create(ui::Rect frame);

  private:
    explicit AboutView(ui::Rect frame);
};

class AboutViewController : public ui::ViewController {
  public:
    static std::shared_ptr<AboutViewController> create();
    void loadView() override;

  private:
    AboutViewController() = default;
};

}  // namespace togglepane
