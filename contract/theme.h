// A theme as the window add-on draws it: a folder under the themes folder holding fifteen required images
// and, per toggle, an optional folder with its "on.png" and "off.png". The stored theme names a folder.
#pragma once
#include <array>
#include <string>

#include "contract/folders.h"

namespace contract::theme {

// The theme the first start stores, and the one whose toggle pictures stand in for a theme's missing ones.
inline constexpr const char* kDefaultTheme = "Default";

// In the order they are tested and reported.
inline constexpr std::array<const char*, 15> kRequiredImages = {
    "BackgroundImage1Row.png",
    "BackgroundImage2Row.png",
    "BackgroundImage3Row.png",
    "Close.png",
    "Dock.png",
    "DockNoUse.png",
    "NoUse.png",
    "Power.png",
    "Refresh.png",
    "Respring.png",
    "Settings.png",
    "SettingsNoUse.png",
    "SliderFrame.png",
    "SliderFrame2Row.png",
    "SliderFrame3Row.png",
};

// The pictures that depend on how many rows of toggles the window has (1 to 3).
inline constexpr std::array<const char*, 3> kBackgrounds = {
    "BackgroundImage1Row.png", "BackgroundImage2Row.png", "BackgroundImage3Row.png"};
inline constexpr std::array<const char*, 3> kSliderFrames = {"SliderFrame.png", "SliderFrame2Row.png",
                                                             "SliderFrame3Row.png"};
inline constexpr const char* kClose = "Close.png";
inline constexpr const char* kEmptyPlace = "NoUse.png";
// The five buttons under the toggles, left to right; two have a form for when they can do nothing.
inline constexpr std::array<const char*, 5> kButtons = {"Settings.png", "Refresh.png", "Dock.png",
                                                        "Respring.png", "Power.png"};
inline constexpr const char* kSettingsNoUse = "SettingsNoUse.png";
inline constexpr const char* kDockNoUse = "DockNoUse.png";

inline constexpr const char* kToggleOn = "on.png";
inline constexpr const char* kToggleOff = "off.png";

// "/var/mobile/Library/Togglepane/Themes/<name>".
inline std::string folder(const std::string& name) {
    return std::string(kThemesFolder) + "/" + name;
}
// "<theme folder>/<image>".
inline std::string image(const std::string& name, const std::string& image) {
    return folder(name) + "/" + image;
}
// "<theme folder>/<toggle>/on.png" or ".../off.png".
inline std::string togglePicture(const std::string& name, const std::string& toggle, bool on) {
    return folder(name) + "/" + toggle + "/" + (on ? kToggleOn : kToggleOff);
}

}  // namespace contract::theme
