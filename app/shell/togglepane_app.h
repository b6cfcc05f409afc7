// The application object: start-up repairs, the hosts-block alert, the home menu, and the exit actions that
// the screens ask for (respring, icon reload). It builds the home menu and hands itself to it as the screens'
// services; nothing below the shell reaches for it.
#pragma once
#include <memory>
#include <string>

#include "services/app_services.h"
#include "ui/ui.h"

namespace foundation {
class DynamicLibrary;
}

namespace togglepane {

class AltAds;
class StartViewController;

class TogglepaneApp : public ui::Application,
                      public ui::ApplicationDelegate,
                      public ui::AlertDelegate,
                      public AppServices {
    UI_OBJECT(TogglepaneApp)

  public:
    // Makes the application object, installs it as the process's application and its own delegate, and
    // names its bundle, its name and its log lines' prefix to the platform.
    static std::shared_ptr<TogglepaneApp> install();

    // Run the respring tool at exit. Logs a line; the flag only goes from 0 to 1.
    void setNeedsRespring() override;
    // Announce changed icon visibility at exit (unless a respring runs).
    void setNeedsIconReload() override;
    // A plain alert with one "OK" button and no delegate.
    void showMessageWithTitle(const std::string& message, const std::string& title) override;
    void terminateWithSuccess() override { ui::Application::terminateWithSuccess(); }

    bool needsRespring() const { return NeedsRespring == 1; }
    bool needsIconReload() const { return NeedsIconReload == 1; }
    bool blocked() const { return Blocked == 1; }
    ui::NavigationController* navController() const { return navController_.get(); }

    void applicationDidFinishLaunching(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;
    void alertViewClickedButtonAtIndex(ui::Alert& alert, int index) override;

    ~TogglepaneApp() override;

  private:
    TogglepaneApp();
    void WarnAndQuit();
    void fixAdBlocking();
    void handleRunMarker();
    void writeFirstStartDefaults();

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<StartViewController> mainViewController_;
    std::shared_ptr<ui::NavigationController> navController_;
    std::shared_ptr<AltAds> altAds_;
    std::unique_ptr<foundation::DynamicLibrary> activator_;
    unsigned char Blocked = 0;
    unsigned char NeedsRespring = 0;
    unsigned char NeedsIconReload = 0;
};

}  // namespace togglepane
