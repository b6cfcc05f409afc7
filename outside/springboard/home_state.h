// Everything the home screen reads when it starts, and only then (a change shows after the next respring, as
// on the device): the installed items and web clips minus the icons libhide hides, the platform's dock, the
// status bar settings from SpringBoard's preferences and the preferences domain, the window's and the
// widget's options, themes, toggles and docks. It reads files only; nothing from the settings application.
#pragma once
#include <string>
#include <vector>

#include "theme.h"

namespace springboard {

inline constexpr const char* kDomain = "com.marlowe.togglepane";
inline constexpr const char* kTogglesFolder = "/var/mobile/Library/Togglepane/Toggles";
inline constexpr const char* kCommandsFolder = "/var/mobile/Library/Togglepane/Commands";
inline constexpr const char* kSpringBoardPreferences =
    "/var/mobile/Library/Preferences/com.apple.springboard.plist";
inline constexpr const char* kIconState = "/var/mobile/Library/SpringBoard/IconState.plist";
inline constexpr const char* kHideLibrary = "/usr/lib/hide.dylib";
inline constexpr const char* kApplicationId = "com.marlowe.togglepane";
// The identifier under which the settings application hides its own icon ("Show Icon").
inline constexpr const char* kOwnIconId = "com.orvk.marlowe.togglepane";

struct Icon {
    std::string id;     // display identifier
    std::string name;   // display name ("" when none is known)
    std::string image;  // device path of the icon picture; "" when none exists
};

struct Toggle {
    std::string name;
    std::vector<std::string> notifications;  // from the toggle's Info.plist "Notifications", in order
};

struct StatusBarSettings {
    bool carrierShown = true;
    std::string carrier = "Carrier";                                       // SBFakeCarrier when set
    bool numericBattery = false, numericWifi = false, numericGsm = false;  // SpringBoard's own keys
    bool date = false, dotDate = false, clock24 = false, freeMemory = false, ipAddress = false, ssid = false;
};

struct WindowSettings {
    bool disabled = false;  // "Disable Window"
    int maxRows = 3;        // 2 with "Max Of 2 Rows"
    bool centered = false, arrow = false, noAnimation = false, noLandscape = false, moreButtonRow = false;
    bool allowInCall = false;    // "Allow Launch In Call"
    bool holdIndicators = true;  // "Shows Hold Icons": on while PreventHoldIndicators reads 0
    ThemeChoice theme;
    std::vector<Toggle> toggles;  // the enabled toggles, in their saved order
    std::vector<Icon> dock;       // "DockApps", installed ones only
};

struct WidgetSettings {
    bool available = false;  // iOS 5 and later, and "Disable Toggles" off
    bool showTitle = false, buttonTitles = true, noToggleLabels = false, refreshOnShow = false,
         infoRow = false, moreButtonRow = false;
    ThemeChoice theme;
    std::vector<Toggle> toggles;  // "NotificationToggles" with "Separate List", else the window's list
    std::vector<Icon> dock;       // "NotificationDockApps"
};

struct HomeState {
    std::string systemVersion;
    double version = 0;
    std::string model, deviceName;
    std::vector<Icon> icons;  // the home screen's items in page order, hidden ones and the dock's left out
    std::vector<Icon> dock;   // the platform's dock
    bool applicationInstalled = false;
    std::vector<std::string> commands;  // entries of the command folder
    StatusBarSettings statusBar;
    WindowSettings window;
    WidgetSettings widget;

    // Reads the shared device once.
    static HomeState load();
};

// The enabled toggles of a saved list: installed (a folder in the toggle folder), without an "OFF" marker,
// first occurrence only; on an "iPod" the radio toggles are left out.
std::vector<Toggle> enabledToggles(const std::vector<std::string>& saved, const std::string& model);

}  // namespace springboard
