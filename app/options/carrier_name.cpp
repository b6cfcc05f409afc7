#include "carrier_name.h"

#include "foundation/plist.h"
#include "options/springboard_prefs.h"

namespace togglepane::carrier {
namespace {

// Whether XML can carry the text literally so that any reader gets it back: control characters other than
// tab and line feed are not allowed in an XML document, a carriage return reads back as a line feed, and
// U+FFFE and U+FFFF are not characters.
bool xmlCarries(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n') return false;
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return false;
    }
    return true;
}

bool xmlCarries(const foundation::plist::Value& value) {
    if (const auto* text = value.get<std::string>()) return xmlCarries(*text);
    if (const auto* array = value.get<foundation::plist::Array>()) {
        for (const auto& item : *array)
            if (!xmlCarries(item)) return false;
    }
    if (const auto* dict = value.get<foundation::plist::Dict>()) {
        for (const auto& [key, item] : *dict)
            if (!xmlCarries(key) || !xmlCarries(item)) return false;
    }
    return true;
}

}  // namespace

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
    // XML can not carry every character a user may type, and a file SpringBoard can not parse would lose all
    // its settings. Such text goes into the binary form, which SpringBoard reads just as well; so does
    // anything the XML form would not give back exactly (fractions of dates).
    const foundation::plist::Value value(*preferences);
    auto format = foundation::plist::Format::Xml;
    if (!xmlCarries(value) || foundation::plist::parse(foundation::plist::serialize(value, format)) != value)
        format = foundation::plist::Format::Binary;
    (void)foundation::plist::writeFile(springboard::kPreferencesPath, value, format);
    springboard::makeWorldWritable();
}

}  // namespace togglepane::carrier
