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
// seconds (the text form has no fraction), and reals that are whole numbers (the only ones whose text form
// is certain to read back as the same number).
bool xmlCarries(const Value& value) {
    if (const auto* text = value.get<std::string>()) return xmlTextCarries(*text);
    if (const auto* date = value.get<Date>())
        return date->secondsSince2001 == std::trunc(date->secondsSince2001);
    if (const auto* real = value.get<double>()) return std::isfinite(*real) && *real == std::trunc(*real);
    if (const auto* array = value.get<Array>()) {
        for (const auto& item : *array)
            if (!xmlCarries(item)) return false;
    }
    if (const auto* dict = value.get<Dict>()) {
        for (const auto& [key, item] : *dict)
            if (!xmlTextCarries(key) || !xmlCarries(item)) return false;
    }
    return true;
}

bool sameKind(const Value& a, const Value& b) {
    return a.is<std::string>() == b.is<std::string>() && a.is<std::int64_t>() == b.is<std::int64_t>() &&
           a.is<double>() == b.is<double>() && a.is<bool>() == b.is<bool>() && a.is<Date>() == b.is<Date>() &&
           a.is<Data>() == b.is<Data>() && a.is<Array>() == b.is<Array>() && a.is<Dict>() == b.is<Dict>();
}

// Equality in which a NaN equals a NaN: a file holding one must not look unwritable.
bool same(const Value& a, const Value& b) {
    if (!sameKind(a, b)) return false;
    if (const auto* x = a.get<double>()) {
        const double y = *b.get<double>();
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    if (const auto* x = a.get<Array>()) {
        const Array& y = *b.get<Array>();
        if (x->size() != y.size()) return false;
        for (std::size_t i = 0; i < x->size(); ++i)
            if (!same((*x)[i], y[i])) return false;
        return true;
    }
    if (const auto* x = a.get<Dict>()) {
        const Dict& y = *b.get<Dict>();
        if (x->size() != y.size()) return false;
        for (auto i = x->begin(), j = y.begin(); i != x->end(); ++i, ++j)
            if (i->first != j->first || !same(i->second, j->second)) return false;
        return true;
    }
    return a == b;
}

bool carries(const Value& value, Format format) {
    if (format == Format::Xml && !xmlCarries(value)) return false;
    std::optional<Value> back = parse(serialize(value, format));
    return back && same(*back, value);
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
                                   "a value cannot be written exactly (text with a NUL byte or not UTF-8)")
                           .during("write");
        log("Failed to " + failed.message());
        return failed;
    }
    return writeFile(devicePath, value, *format);
}

}  // namespace foundation::plist
