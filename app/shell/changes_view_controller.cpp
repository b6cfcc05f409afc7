/*
 * Works out the change log's address and gives that function to the shared page controller, which
 * calls it when its view is made.
 */
#include "changes_view_controller.h"

#include "config.h"
#include "foundation/device.h"

namespace togglepane {
namespace {

constexpr const char* kChangeLogPath = "/moreinfo/TogglepaneCL.php";
// The maker's document root as the embedded device root lays it out.
constexpr const char* kLocalDocumentRoot = "/var/www";

}  // namespace

std::string changeLogUrl() {
    const std::string& server = config::current().makerServer;
    if (server != config::kDefaultMakerServer || foundation::Device::shared().isRealSystem())
        return server + kChangeLogPath;
    return std::string("file://") + kLocalDocumentRoot + kChangeLogPath;
}

ChangesViewController::ChangesViewController() : PageViewController("Changes", changeLogUrl) {}

std::shared_ptr<ChangesViewController> ChangesViewController::create() {
    return make();
}

}  // namespace togglepane
