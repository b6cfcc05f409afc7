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
    std::optional<plist::Value> value = plist::parse(bytes);
    if (!value) return;
    // Whatever was read must be writable and readable again, in both formats: straight from the library's
    // tree while nothing has been looked into, and from values of our own once they have.
    auto roundTrips = [&] {
        for (plist::Format format : {plist::Format::Binary, plist::Format::Xml}) {
            if (!plist::parse(plist::serialize(*value, format))) std::abort();
        }
    };
    roundTrips();
    exerciseValue(*value, 0);
    roundTrips();
}

}  // namespace fuzzing
