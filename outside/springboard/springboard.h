// The home screen stand-in: reads what the user chose once when it starts (HomeState), shows pages of icons,
// the dock and the status bar, opens the toggle window and the notification-centre widget, and acts on taps
// by posting the daemon's notifications or starting the settings application. A respring starts it afresh.
// Both front ends (the browser page and the text commands) go through scene()/dispatch(). Main thread only.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/result.h"
#include "home_state.h"
#include "layout.h"
#include "state_watch.h"
#include "status_bar.h"
#include "toggle_panel.h"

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
    // One user action; fails with why it was refused.
    foundation::Result<void> dispatch(const nlohmann::json& event);

    // The window's layout now (also what the PNG renderer draws); nullopt while it is closed.
    std::optional<WindowLayout> windowLayout() const;
    std::optional<WindowLayout> widgetLayout() const;
    // The window's info row: the device's name, its addresses, the free space.
    std::vector<std::string> infoLines() const;

    // Re-reads the shown toggles' states; true when something changed. Run by a timer while a window shows.
    bool refreshToggleStates();

  private:
    // What a tap on an element does, by the element's action: "close", or "toggle:" and the toggle's name.
    struct Action {
        const char* name;
        bool takesArgument;  // the name is a prefix ending in ':', the rest is the argument
        foundation::Result<void> (SpringBoard::*run)(const std::string& argument);
    };
    static const std::vector<Action>& actions();

    foundation::Result<void> tap(const std::string& action);
    foundation::Result<void> tapByName(const std::string& name);
    foundation::Result<void> openWindow(const std::string& = {});
    foundation::Result<void> openWidget();
    foundation::Result<void> launch(const std::string& displayId);
    foundation::Result<void> close(const std::string& = {});
    foundation::Result<void> turnPage(const std::string&);
    foundation::Result<void> switchToggle(const std::string& name);
    foundation::Result<void> runCommand(const std::string& command);
    foundation::Result<void> openSettings(const std::string&);
    foundation::Result<void> refresh(const std::string&);
    foundation::Result<void> turnDockPage(const std::string&);
    foundation::Result<void> respring(const std::string&);
    foundation::Result<void> lock(const std::string&);
    foundation::Result<void> unlock(const std::string&);
    foundation::Result<void> goHome();
    foundation::Result<void> hold(const std::string& toggleName);
    void toggleCall();
    foundation::Result<void> showPage(const nlohmann::json& event);

    void closeAll();
    void changed();
    void startPolling();
    void stopPolling();
    int iconPages() const;
    // The toggles of `toggles` that show the hold indicator ("Shows Hold Icons").
    std::vector<std::string> holdShown(const std::vector<Toggle>& toggles) const;
    const Toggle* findToggle(const std::string& name) const;
    // The panel a tap on a window's element acts in: the widget while it shows, else the window.
    bool inWidget() const { return widget_.isOpen(); }

    HomeState state_;
    int boots_ = 0;
    int page_ = 0;
    bool landscape_ = false;
    bool locked_ = false;
    StatusBar statusBar_;
    TogglePanel window_;
    TogglePanel widget_;  // its states are those of the last read ("Refresh On Show" reads on opening)
    std::string message_;
    int openedSeq_ = 0;
    std::string openedUrl_;
    std::uint64_t pollTimer_ = 0;
    std::unique_ptr<StateWatch> stateWatch_;  // while polling: the daemon's answers without waiting
    std::uint64_t iconObserver_ = 0;
    Launcher launcher_;
    std::function<void()> changed_;
};

}  // namespace springboard
