/*
 * The Help screen: a page controller titled "Help" that loads the bundle's Help.html.
 */
#include "help_view_controller.h"

namespace togglepane {

HelpViewController::HelpViewController()
    : PageViewController("Help", [] { return bundlePageUrl("Help.html"); }) {}

std::shared_ptr<HelpViewController> HelpViewController::create() {
    return make();
}

}  // namespace togglepane
