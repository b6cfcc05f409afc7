// Choosing the form (XML or binary) a property list is written in so that every value reads back exactly,
// for files that other programs read: a value the XML form cannot carry never turns the file into one
// that other readers reject or that gives back something else.
#pragma once
#include <optional>
#include <string_view>

#include "plist.h"
#include "result.h"

namespace foundation::plist {

// Binary for bytes that begin as a binary property list does, XML for everything else.
Format formatOf(std::string_view bytes);

// `preferred` when that form carries `value` exactly; otherwise the other form when it does; nullopt when
// neither does (text that is not UTF-8). The XML form cannot carry control characters other than tab and line
// feed, a carriage return, U+FFFE or U+FFFF, fractions of a second, dates outside years 1 to 9999, nor uids.
std::optional<Format> exactFormat(const Value& value, Format preferred);

// For large files that must be written even when no form is exact (a cache rebuilt from what is installed):
// `preferred`, unless that is XML and a value needs binary (text XML cannot carry, a date it cannot write, a
// uid). Found without a trial encoding; bytes that are not UTF-8 are written as U+FFFD in either form.
Format closestFormat(const Value& value, Format preferred);

// Writes `value` atomically in the form exactFormat chooses; writes nothing and fails when no form carries
// it exactly.
Result<void> writeFileExactly(std::string_view devicePath, const Value& value, Format preferred);

}  // namespace foundation::plist
