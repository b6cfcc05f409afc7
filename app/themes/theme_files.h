// The theme directory: one folder of images per theme under the themes folder, fifteen of them required,
// plus optional "<toggle>/on.png" and "<toggle>/off.png" pairs for the toggle icons.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace togglepane::themes {

inline constexpr const char* kThemesPath = "/var/mobile/Library/Togglepane/Themes";

// The images a theme must hold, in the order they are tested and reported.
inline constexpr std::array<const char*, 15> kRequiredImages = {"BackgroundImage1Row.png",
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
                                                                "SliderFrame3Row.png"};

// "/var/mobile/Library/Togglepane/Themes/<name>".
std::string themePath(const std::string& name);

// Entries of the themes folder in file-system order, files included, without ".localized" and ".DS_Store".
std::vector<std::string> listThemes();

// The required images the theme lacks, in table order; empty for a complete theme. Only existence counts.
std::vector<std::string> missingImages(const std::string& name);

}  // namespace togglepane::themes
