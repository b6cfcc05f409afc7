#include "toggle_store.h"

#include <algorithm>
#include <array>

#include "foundation/files.h"

namespace togglepane::toggles {

const char* listKey(bool notification) {
    return notification ? "NotificationToggles" : "Toggles";
}

std::string offMarkerPath(const std::string& name) {
    return std::string(kTogglesPath) + "/" + name + "/OFF";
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
        installed.erase(it);
    }
    rows.insert(rows.end(), installed.begin(), installed.end());

    std::vector<std::string> hidden = {".localized", ".DS_Store"};
    // The add-on offers these toggles only on devices that can use them, which an iPod is not.
    if (model == "iPod") hidden.insert(hidden.end(), {"3g", "Airplane", "Edge", "Bluetooth"});
    std::erase_if(rows, [&](const std::string& name) {
        return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
    });
    return rows;
}

}  // namespace togglepane::toggles
