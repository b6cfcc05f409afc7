// An installed toggle is a folder in the toggles folder, named like the toggle; switched off, it keeps its
// folder and gains an "OFF" file. An iPod is offered none of the toggles for radios it does not have.
#pragma once
#include <algorithm>
#include <array>
#include <string>

#include "contract/folders.h"

namespace contract::toggles {

inline constexpr const char* kOffMarkerName = "OFF";
inline constexpr std::array<const char*, 4> kRadioToggles = {"3g", "Airplane", "Edge", "Bluetooth"};

// "/var/mobile/Library/Togglepane/Toggles/<name>".
inline std::string folder(const std::string& name) {
    return std::string(kTogglesFolder) + "/" + name;
}
// "/var/mobile/Library/Togglepane/Toggles/<name>/OFF".
inline std::string offMarker(const std::string& name) {
    return folder(name) + "/" + kOffMarkerName;
}
// Whether a device of `model` ("iPhone", "iPod", ...) is offered the toggle `name`.
inline bool offeredOn(const std::string& model, const std::string& name) {
    return model != "iPod" ||
           std::find(kRadioToggles.begin(), kRadioToggles.end(), name) == kRadioToggles.end();
}

}  // namespace contract::toggles
