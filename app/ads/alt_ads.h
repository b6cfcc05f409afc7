// The ad banner: the 320 x 55 strip at the bottom of the window, and the two class operations the
// application uses at start (the hosts-file block check) and at exit (the ad libraries' file permissions).
// For now the banner is its black backdrop; the source rotation joins later.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class AltAds : public ui::View {
  public:
    // initWithFrame:andWindow: prepares the ad libraries' folders, adds the black backdrop and adds the
    // banner to `window`.
    static std::shared_ptr<AltAds> create(ui::Rect frame, ui::Window& window);

    // The controller the ad libraries present from (not owned).
    void setMainViewController(ui::ViewController* controller) { mainViewController = controller; }

    // True when a line of /etc/hosts names the AdMob ad host or the maker's ad server host.
    static bool isAdBlockingEnabled();
    // At exit: makes the ad libraries' files writable and gives /var/mobile/Documents back to mobile.
    static void MobclixEndApplication();

  private:
    explicit AltAds(ui::Rect frame) : ui::View(frame) {}
    ui::Window* window = nullptr;                      // not owned
    ui::ViewController* mainViewController = nullptr;  // not owned
};

}  // namespace togglepane
