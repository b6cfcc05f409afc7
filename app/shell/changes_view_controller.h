// The "Changes" page: the change log from the maker's server, "/moreinfo/TogglepaneCL.php".
#pragma once
#include <memory>
#include <string>

#include "shell/page_view.h"

namespace togglepane {

// Where the change log is loaded from. A server named on the command line (--maker-server) serves it over
// HTTP, as does the maker's own server on a real device ("--root /"). In any other device root the page is
// the root's stand-in for the maker's documents, "/var/www/moreinfo/TogglepaneCL.php", so the demo shows the
// change log offline and never reaches the real server.
std::string changeLogUrl();

class ChangesViewController : public PageViewController {
    UI_OBJECT(ChangesViewController)

  public:
    static std::shared_ptr<ChangesViewController> create();

  private:
    ChangesViewController();
};

}  // namespace togglepane
