// The About page: "About.html" from the application bundle.
#pragma once
#include <memory>

#include "shell/page_view.h"

namespace togglepane {

class AboutViewController : public PageViewController {
    UI_OBJECT(AboutViewController)

  public:
    static std::shared_ptr<AboutViewController> create();

  private:
    AboutViewController();
};

}  // namespace togglepane
