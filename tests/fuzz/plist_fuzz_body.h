// What one fuzz input exercises: parsing, the "%@" text and the reading rule over every parsed value, and a
// round trip through each format. Shared by the fuzzer and the corpus replay test.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/defaults.h"
#include "foundation/plist.h"

namespace fuzzing {

inline void exerciseValue(const foundation::plist::Value& value, int depth) {
    (void)foundation::plist::describe(value);
    (void)foundation::integerValueOfObject(&value);
    (void)foundation::plist::stringsOf(value);
    if (depth > 4) return;
    if (const auto* dict = value.get<foundation::plist::Dict>()) {
        for (const auto& [key, item] : *dict) exerciseValue(item, depth + 1);
    } else if (const auto* array = value.get<foundation::plist::Array>()) {
        for (const auto& item : *array) exerciseValue(item, depth + 1);
    }
}

inline void exercisePlist(const std::uint8_t* data, std::size_t size) {
    namespace plist = foundation::plist;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<plist::View> view = plist::parse(bytes);
    if (!view) return;
    // Whatever was read must be writable and readable again, in both formats; and binary, once text that is
    // not UTF-8 has been mended, gives back the very value it was written from.
    exerciseValue(*view->value(), 0);
    for (plist::Format format : {plist::Format::Binary, plist::Format::Xml}) {
        std::optional<plist::View> back = plist::parse(plist::serialize(*view, format));
        if (!back) std::abort();
        if (format != plist::Format::Binary) continue;
        std::optional<plist::View> again = plist::parse(plist::serialize(*back, format));
        if (!again || !(*again == *back->value())) std::abort();
    }
}

}  // namespace fuzzing
