// The home screen stand-in: reads what the user chose once when it starts (HomeState), shows pages of icons,
// the dock and the status bar, opens the toggle window and the notification-centre widget, and acts on taps
// by posting the daemon's notifications or starting the settings application. A respring starts it afresh.
// Both front ends (the browser page and the text commands) go through scene()/dispatch(). Main thread only.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/result.h"
#include "home_state.h"
#include "layout.h"

namespace springboard {

inline constexpr int kIconsPerPage = 16;

class SpringBoard {
  public:
    // Starts the application named by the display identifier; gives the address its page is served at (""
    // when it was started without one), or why it could not be started.
    using Launcher = std::function<foundation::Result<std::string>(const std::string& displayId)>;

    SpringBoard();
    ~SpringBoard();
    SpringBoard(const SpringBoard&) = delete;
    SpringBoard& operator=(const SpringBoard&) = delete;

    // Reads everything again and shows the first page, as a home screen does after a respring.
    void restart();
    // Reads the icons again (libhide's "com.libhide.hiddeniconschanged"); the rest waits for a respring.
    void reloadIcons();
    int boots() const { return boots_; }
    const HomeState& state() const { return state_; }

    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Told after anything the front ends show changed. One listener.
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

    // The page's picture of the screen (the format in README.md).
    nlohmann::json scene() const;
    // The text form: one line per thing a user sees, ending with "end".
    std::string screenText() const;
    // One user action; "" when done, else why it was refused.
    std::string dispatch(const nlohmann::json& event);

    // The window's layout now (also what the PNG renderer draws); nullopt while it is closed.
    std::optional<WindowLayout> windowLayout() const;
    std::optional<WindowLayout> widgetLayout() const;
    // The window's info row: the device's name, its addresses, the free space.
    std::vector<std::string> infoLines() const;

    // Re-reads the shown toggles' states; true when something changed. Run by a timer while a window shows.
    bool refreshToggleStates();

  private:
    std::string openWindow();
    std::string openWidget();
    std::string tap(const std::string& action);
    std::string launch(const std::string& displayId);
    std::string tapByName(const std::string& name);
    void closeAll();
    void changed();
    void startPolling();
    void stopPolling();
    std::vector<ShownToggle> shown(const std::vector<Toggle>& toggles) const;
    const Toggle* findToggle(const std::string& name) const;

    HomeState state_;
    int boots_ = 0;
    int page_ = 0;
    bool landscape_ = false;
    bool locked_ = false;
    bool windowOpen_ = false;
    bool widgetOpen_ = false;
    int togglePage_ = 0;
    int dockPage_ = -1;
    std::vector<ShownToggle> windowStates_;
    std::vector<ShownToggle>
        widgetStates_;  // as of the last refresh ("Refresh On Show" refreshes on opening)
    bool widgetStatesRead_ = false;
    std::string message_;
    int openedSeq_ = 0;
    std::string openedUrl_;
    std::uint64_t pollTimer_ = 0;
    std::uint64_t iconObserver_ = 0;
    Launcher launcher_;
    std::function<void()> changed_;
};

}  // namespace springboard
