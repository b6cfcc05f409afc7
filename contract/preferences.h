// The application's preferences domain, which the window add-on reads after a respring: every key and how it
// is stored. Values are strings or arrays of strings, never numbers; readers take the integer value of the
// stored text, so an absent key reads as 0.
#pragma once
#include <string_view>

#include "contract/application.h"

namespace contract::prefs {

// The application's own domain: its bundle identifier.
inline constexpr const char* kDomain = kApplicationId;

enum class Type {
    Flag,              // "1" or "0"; on when it reads as 1
    FlagOnUnlessZero,  // "1" or "0"; on when absent or not 0
    Rows,              // "2" or "3": the most rows of toggles the window shows
    Name,              // a theme's name
    Names,             // an array of toggle names or display identifiers, in order
    Marker,            // written once; its value says what was done
};

struct Key {
    const char* name;
    Type type;
    // So that a key goes where the preferences take a key's name.
    constexpr operator std::string_view() const { return name; }
};

inline constexpr const char* kOn = "1";
inline constexpr const char* kOff = "0";

// The toggle lists of the window and of the notification widget.
inline constexpr Key kToggles{"Toggles", Type::Names};
inline constexpr Key kNotificationToggles{"NotificationToggles", Type::Names};
// The themes they wear.
inline constexpr Key kTheme{"Theme", Type::Name};
inline constexpr Key kNotificationTheme{"NotificationTheme", Type::Name};
// Their docks.
inline constexpr Key kDockApps{"DockApps", Type::Names};
inline constexpr Key kNotificationDockApps{"NotificationDockApps", Type::Names};
inline constexpr Key kDockAppWarningGiven{"DockAppWarningGiven", Type::Marker};
// Holds kFirstOpenDone once the first start has written its defaults.
inline constexpr Key kFirstOpen{"FirstOpen", Type::Marker};
inline constexpr const char* kFirstOpenDone = "2";

// The options.
inline constexpr Key kDisableWindow{"DisableWindow", Type::Flag};
inline constexpr Key kDisableNotificationToggles{"DisableNotificationToggles", Type::Flag};
inline constexpr Key kSeparateNotificationToggles{"SeparateNotificationToggles", Type::Flag};
inline constexpr Key kEnableDate{"EnableDate", Type::Flag};
inline constexpr Key k24hrClock{"24hrClock", Type::Flag};
inline constexpr Key kEnableFreeMemory{"EnableFreeMemory", Type::Flag};
inline constexpr Key kStatusbarIp{"StatusbarIp", Type::Flag};
inline constexpr Key kStatusbarSsid{"StatusbarSsid", Type::Flag};
inline constexpr Key kDotDate{"DotDate", Type::Flag};
inline constexpr Key kAllowInCall{"AllowInCall", Type::Flag};
inline constexpr Key kPreventHoldIndicators{"PreventHoldIndicators", Type::Flag};
inline constexpr Key kMaxRows{"MaxRows", Type::Rows};
inline constexpr Key kDisableLandscape{"DisableLandscape", Type::Flag};
inline constexpr Key kCenterWindow{"CenterWindow", Type::Flag};
inline constexpr Key kShowArrow{"ShowArrow", Type::Flag};
inline constexpr Key kNoAnimation{"NoAnimation", Type::Flag};
inline constexpr Key kInfoRow{"InfoRow", Type::Flag};
inline constexpr Key kMoreButtonRow{"MoreButtonRow", Type::Flag};
inline constexpr Key kNotificationShowTitle{"NotificationShowTitle", Type::Flag};
inline constexpr Key kNotificationMoreButtonTitles{"NotificationMoreButtonTitles", Type::FlagOnUnlessZero};
inline constexpr Key kNotificationNoToggleLabels{"NotificationNoToggleLabels", Type::Flag};
inline constexpr Key kNotificationTogglesRefreshOnShow{"NotificationTogglesRefreshOnShow", Type::Flag};

// MaxRows: "2" limits the window to two rows; "3", what switching the limit off stores, and anything else
// (absent too) allows all three.
inline constexpr const char* kTwoRows = "2";
inline constexpr const char* kThreeRows = "3";
constexpr int maxRowsFrom(long long stored) {
    return stored == 2 ? 2 : 3;
}

}  // namespace contract::prefs
