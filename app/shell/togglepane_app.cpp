#include "togglepane_app.h"

#include <csignal>

#include "ads/alt_ads.h"
#include "config.h"
#include "foundation/bundle.h"
#include "foundation/defaults.h"
#include "foundation/dylib.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/shell.h"
#include "hosts/hosts_file.h"
#include "shell/start_view_controller.h"

namespace togglepane {
namespace {

constexpr const char* kName = "Togglepane";
constexpr const char* kBundlePath = "/Applications/Togglepane.app";
constexpr const char* kRunMarker = "/var/mobile/Library/Togglepane/LaunchMore";
constexpr const char* kAdCache = "/var/mobile/Documents/admob";
constexpr const char* kActivatorPath = "/Library/MobileSubstrate/DynamicLibraries/Activator.dylib";
constexpr const char* kHostsRepairTemporary = "/etc/hosts.tgp";

void ignoreSignal(int) {}

}  // namespace

TogglepaneApp::TogglepaneApp() = default;
TogglepaneApp::~TogglepaneApp() = default;

std::shared_ptr<TogglepaneApp> TogglepaneApp::install() {
    // Who the application is, for the platform: its bundle (images, pages, and the preferences domain from
    // its identifier), the name its page shows, and the start of the lines the platform logs for it.
    foundation::Bundle::setMain(kBundlePath);
    foundation::setLogPrefix(std::string(kName) + ": ");
    auto app = make();
    app->setName(kName);
    app->setDelegate(app.get());
    ui::Application::setShared(app);
    return app;
}

void TogglepaneApp::setNeedsRespring() {
    foundation::log("UIApplications etting NeedsRespring to yes\n");
    NeedsRespring = 1;
}

void TogglepaneApp::setNeedsIconReload() {
    NeedsIconReload = 1;
}

void TogglepaneApp::showMessageWithTitle(const std::string& message, const std::string& title) {
    ui::Alert::create(title, message, nullptr, {"OK"})->show();
}

void TogglepaneApp::applicationDidFinishLaunching(ui::Application&) {
    auto activator =
        foundation::DynamicLibrary::open(kActivatorPath, foundation::DynamicLibrary::Binding::Now);
    if (activator) {
        // Its classes stay registered for the whole run, as a loaded add-on stays.
        activator->leak();
        activator_ = std::make_unique<foundation::DynamicLibrary>(std::move(*activator));
    } else {
        foundation::log("Togglepane: could not open Activator.dylib");
    }
    std::signal(SIGUSR1, ignoreSignal);
    foundation::log("Togglepane: no need to respring");
    window_ = ui::Window::create(ui::mainScreenBounds());
    NeedsRespring = 0;
    NeedsIconReload = 0;
    foundation::log("Togglepane: Checking ad block");
    Blocked = AltAds::isAdBlockingEnabled() ? 1 : 0;
    altAds_ = AltAds::create({0, 425, 320, 55}, *window_);
    window_->makeKeyAndVisible();
    if (Blocked == 1) {
        foundation::log("Togglepane: hosts has a block");
        WarnAndQuit();
    } else {
        foundation::log("Togglepane: allocating startview");
        mainViewController_ = StartViewController::create(*this);
        altAds_->setMainViewController(mainViewController_.get());
        navController_ = ui::NavigationController::create(mainViewController_);
        // Between the 20-point status bar and the 55-point banner at the bottom of the screen.
        auto navView = navController_->view();
        navView->setFrame({0, 20, navView->frame().w, window_->frame().h - 75});
        // The home menu's view lives inside the navigation stack's view; adding it to the window as well
        // would take it out of the stack.
        window_->addSubview(navView);
        foundation::log("fixing /var/mobile/Documents\n");
        handleRunMarker();
        writeFirstStartDefaults();
    }
    foundation::log("Finished applicationDidFinishLaunching\n");
}

void TogglepaneApp::handleRunMarker() {
    namespace files = foundation::files;
    if (files::exists(kRunMarker)) {
        foundation::log("Detecting Togglepane more app crashed last run\n");
        (void)foundation::shell::run(foundation::shell::Command::removeAll(kAdCache));
        // mkdir's mode is narrowed by the umask; the ad libraries need the folder open to everyone.
        if (files::mkdir(kAdCache, 0777)) foundation::ignore(files::chmod(kAdCache, 0777));
    } else {
        foundation::ignore(files::createEmpty(kRunMarker));  // no marker only means a crash goes unnoticed
    }
}

void TogglepaneApp::writeFirstStartDefaults() {
    auto& defaults = foundation::Defaults::standard();
    if (defaults.integerValue("FirstOpen") == 2) return;
    defaults.setString("Theme", "Default");
    defaults.setString("FirstOpen", "2");
    foundation::ignore(defaults.synchronize());  // unsaved, the first-start defaults are written next time
}

void TogglepaneApp::WarnAndQuit() {
    ui::Alert::create("Permissions Error",
                      "An ad blocking host file is installed. The app cannot run this way. Would you like to "
                      "unblock the elements we need? (The app will need to be restarted after).",
                      this, {"YES, Fix Me", "NO"})
        ->show();
}

void TogglepaneApp::alertViewClickedButtonAtIndex(ui::Alert&, int index) {
    if (Blocked != 1) return;
    if (index == 0) fixAdBlocking();
    terminateWithSuccess();
}

// Removes every line naming an ad network's host, and also the hosts the start-up check looks for:
// otherwise a file blocking only those would stop every start, repair or not.
void TogglepaneApp::fixAdBlocking() {
    std::vector<std::string> names = config::adNetworkHosts();
    for (const auto& name : config::blockCheckHosts()) names.push_back(name);
    auto status = hosts::rewriteWithoutLinesNaming(kHostsRepairTemporary, hosts::kHostsPath, names);
    // An unreadable hosts file or temporary file changes nothing; the line says which it was.
    if (!status) foundation::log("Togglepane: hosts repair failed: " + status.error().message());
}

void TogglepaneApp::applicationWillTerminate(ui::Application&) {
    AltAds::MobclixEndApplication();
    foundation::ignore(foundation::files::remove(kRunMarker));  // left behind, it only costs the ad cache
    (void)foundation::shell::run(foundation::shell::Command::chownToMobile("/var/mobile/Documents"), 0);
    if (NeedsRespring == 1) {
        (void)foundation::shell::run(foundation::shell::Command::program("/usr/bin/respring"));
    } else if (NeedsIconReload == 1) {
        // Nothing is left to report a failure to at exit.
        foundation::ignore(foundation::notifyPost("com.libhide.hiddeniconschanged"));
    }
}

}  // namespace togglepane
