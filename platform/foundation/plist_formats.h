// The two forms' readers and writers behind plist.h, and what they share.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plist.h"

namespace foundation::plist::detail {

// Bytes that binaryLooksSound accepted; nullopt for a value no kind here holds.
std::optional<Value> readBinary(std::string_view bytes);
// Text followed in memory by a NUL byte (the library's reader looks one byte past the end).
std::optional<Value> readXml(std::string_view terminated);
std::string writeBinary(const Value& value);
std::string writeXml(const Value& value);

// A date's calendar fields in UTC, the seconds rounded down.
struct Civil {
    std::int64_t year;
    int month, day, hour, minute, second;
};
Civil civilOf(double secondsSince2001);
std::int64_t secondsOf(const Civil& civil);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::uint32_t codePoint, std::string* out);
// Length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i);

}  // namespace foundation::plist::detail
