// The Help page: "Help.html" from the application bundle.
#pragma once
#include <memory>

#include "shell/page_view.h"

namespace togglepane {

class HelpViewController : public PageViewController {
    UI_OBJECT(HelpViewController)

  public:
    static std::shared_ptr<HelpViewController> create();

  private:
    HelpViewController();
};

}  // namespace togglepane
