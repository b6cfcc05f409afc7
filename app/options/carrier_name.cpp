#include "carrier_name.h"

#include "foundation/plist.h"
#include "options/springboard_prefs.h"

namespace togglepane::carrier {

std::optional<std::string> currentName() {
    const foundation::plist::View carrier = springboard::readPreferences()[kCarrierKey];
    if (const auto* text = carrier.get<std::string>()) return *text;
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
