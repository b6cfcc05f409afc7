// The data folder the application fills and the window add-on reads: installed toggles (each with an optional
// "OFF" marker), themes, command files, and the application's run marker.
#pragma once

namespace contract {

inline constexpr const char* kDataFolder = "/var/mobile/Library/Togglepane";
inline constexpr const char* kTogglesFolder = "/var/mobile/Library/Togglepane/Toggles";
inline constexpr const char* kThemesFolder = "/var/mobile/Library/Togglepane/Themes";
inline constexpr const char* kCommandsFolder = "/var/mobile/Library/Togglepane/Commands";
inline constexpr const char* kRunMarker = "/var/mobile/Library/Togglepane/LaunchMore";

}  // namespace contract
