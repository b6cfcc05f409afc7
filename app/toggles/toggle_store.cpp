/*
 * Gives each list its preference key and each toggle its off-marker path, lists the toggle folder,
 * and merges the saved order with what is installed.
 */
#include "toggle_store.h"

#include <algorithm>
#include <array>

#include "contract/preferences.h"
#include "contract/toggles.h"
#include "foundation/files.h"

namespace togglepane::toggles {

const char* listKey(bool notification) {
    return notification ? contract::prefs::kNotificationToggles.name : contract::prefs::kToggles.name;
}

std::string offMarkerPath(const std::string& name) {
    return contract::toggles::offMarker(name);
}

foundation::Result<std::vector<std::string>> installedToggles() {
    return foundation::files::list(kTogglesPath);
}

std::vector<std::string> displayOrder(std::vector<std::string> installed,
                                      const std::vector<std::string>& saved, const std::string& model) {
    std::vector<std::string> rows;
    for (const std::string& name : saved) {
        auto it = std::find(installed.begin(), installed.end(), name);
        if (it == installed.end()) continue;  // not installed, or a later copy of a name already taken
        rows.push_back(name);
        // Removing the match makes a repeated saved name find nothing next time, so it is skipped.
        installed.erase(it);
    }
    rows.insert(rows.end(), installed.begin(), installed.end());

    // Filtering after the merge drops hidden names from either source. For example, saved {Wifi,
    // Gone, Wifi} and installed {BT, Wifi, .DS_Store} give {Wifi, BT}.
    std::erase_if(rows, [&](const std::string& name) {
        return name == ".localized" || name == ".DS_Store" || !contract::toggles::offeredOn(model, name);
    });
    return rows;
}

}  // namespace togglepane::toggles
