#include "carrier_name.h"

#include "foundation/plist.h"
#include "options/springboard_prefs.h"

namespace togglepane::carrier {

std::optional<std::string> currentName() {
    auto preferences = springboard::readPreferences();
    if (!preferences) return std::nullopt;
    auto it = preferences->find(kCarrierKey);
    if (it == preferences->end()) return std::nullopt;
    if (const auto* text = it->second.get<std::string>()) return *text;
    return std::nullopt;
}

void setName(const std::string& text) {
    // Not reported to the user: a file that cannot be read or written keeps the carrier it had.
    foundation::ignore(springboard::updatePreferences([&](foundation::plist::Dict& preferences) {
        if (text.empty()) {
            preferences.erase(kCarrierKey);
        } else {
            preferences[kCarrierKey] = foundation::plist::Value(text);
        }
    }));
}

}  // namespace togglepane::carrier
