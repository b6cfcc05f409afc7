/*
 * An "About" page screen whose content is the bundled About.html, located through bundlePageUrl.
 */
#include "about_view_controller.h"

namespace togglepane {

AboutViewController::AboutViewController()
    : PageViewController("About", [] { return bundlePageUrl("About.html"); }) {}

std::shared_ptr<AboutViewController> AboutViewController::create() {
    return make();
}

}  // namespace togglepane
