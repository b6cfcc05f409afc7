#include "foundation/plist_exact.h"

#include <cmath>

#include "foundation/log.h"

namespace foundation::plist {

namespace {

// Whether XML carries the text literally so that any reader gets it back: control characters other than
// tab and line feed are not allowed in an XML document, a carriage return reads back as a line feed, and
// U+FFFE and U+FFFF are not characters.
bool xmlTextCarries(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n') return false;
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return false;
    }
    return true;
}

// Whether XML keeps every value as it is, found by one walk over the tree: text it can carry, dates in whole
// seconds from year 1 to 9999 (the text form has no fraction and four digits), and no uid (XML writes it as
// the dictionary {"CF$UID": n}, which reads back as a dictionary).
bool xmlCarries(const Value& value) {
    constexpr double kYear1 = -63113904000.0, kYear10000 = 252423993600.0;
    switch (value.kind()) {
        case Kind::String:
            return xmlTextCarries(*value.get<std::string>());
        case Kind::Date: {
            const double s = value.get<Date>()->secondsSince2001;
            return s == std::trunc(s) && s >= kYear1 && s < kYear10000;
        }
        case Kind::Uid:
            return false;
        case Kind::Array:
            for (const auto& item : *value.get<Array>())
                if (!xmlCarries(item)) return false;
            return true;
        case Kind::Dict: {
            const Dict& dict = *value.get<Dict>();
            for (const auto& [key, item] : dict)
                if (!xmlTextCarries(key) || !xmlCarries(item)) return false;
            return true;
        }
        default:
            return true;
    }
}

bool carries(const Value& value, Format format) {
    if (format == Format::Xml && !xmlCarries(value)) return false;
    std::optional<View> back = parse(serialize(value, format));
    return back && *back->value() == value;
}

}  // namespace

Format formatOf(std::string_view bytes) {
    return bytes.substr(0, 6) == "bplist" ? Format::Binary : Format::Xml;
}

std::optional<Format> exactFormat(const Value& value, Format preferred) {
    if (carries(value, preferred)) return preferred;
    const Format other = preferred == Format::Xml ? Format::Binary : Format::Xml;
    if (carries(value, other)) return other;
    return std::nullopt;
}

Format closestFormat(const Value& value, Format preferred) {
    // One walk, no trial encoding: the installation cache is large and rewritten at every respring.
    return preferred == Format::Xml && !xmlCarries(value) ? Format::Binary : preferred;
}

Result<void> writeFileExactly(std::string_view devicePath, const Value& value, Format preferred) {
    std::optional<Format> format = exactFormat(value, preferred);
    if (!format) {
        // Logged as the file layer logs a failed write: the callers of these files report nothing else.
        Error failed = Error::make(ErrorCode::InvalidArgument, std::string(devicePath),
                                   "a value cannot be written exactly (text that is not UTF-8)")
                           .during("write");
        log("Failed to " + failed.message());
        return failed;
    }
    return writeFile(devicePath, value, *format);
}

}  // namespace foundation::plist
