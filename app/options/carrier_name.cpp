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
    auto preferences = springboard::readPreferences();
    if (!preferences) {
        springboard::makeWorldWritable();
        return;
    }
    if (text.empty()) {
        preferences->erase(kCarrierKey);
    } else {
        (*preferences)[kCarrierKey] = foundation::plist::Value(text);
    }
    // XML text can not carry every character a user may type (control characters; a carriage return reads
    // back as a line feed). When the text would not read back exactly, the file is written in the binary
    // form, which SpringBoard reads just as well.
    const foundation::plist::Value value(*preferences);
    auto format = foundation::plist::Format::Xml;
    if (foundation::plist::parse(foundation::plist::serialize(value, format)) != value)
        format = foundation::plist::Format::Binary;
    (void)foundation::plist::writeFile(springboard::kPreferencesPath, value, format);
    springboard::makeWorldWritable();
}

}  // namespace togglepane::carrier
