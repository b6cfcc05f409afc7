// Where installed toggles live and how the toggle list screen orders them. The enabled toggles of each list
// are stored in the preferences domain ("Toggles" for the pull-down window, "NotificationToggles" for the
// widget); an "OFF" file in a toggle's folder switches it off in both lists.
#pragma once
#include <string>
#include <vector>

#include "contract/folders.h"
#include "foundation/result.h"

namespace togglepane::toggles {

inline constexpr const char* kTogglesPath = contract::kTogglesFolder;

// The preference key of a list: "NotificationToggles" for the widget, "Toggles" for the window.
const char* listKey(bool notification);
// "/var/mobile/Library/Togglepane/Toggles/<name>/OFF".
std::string offMarkerPath(const std::string& name);

// Entry names of the toggle folder in file-system order; an error when it cannot be listed (missing:
// NotFound).
foundation::Result<std::vector<std::string>> installedToggles();

// The rows of the list screen: the names of `saved` that are installed, first occurrence only and in saved
// order, then the other installed names in their order; never ".localized" or ".DS_Store", and on a device
// whose model is "iPod" none of the toggles that device lacks the hardware for.
std::vector<std::string> displayOrder(std::vector<std::string> installed,
                                      const std::vector<std::string>& saved, const std::string& model);

}  // namespace togglepane::toggles
