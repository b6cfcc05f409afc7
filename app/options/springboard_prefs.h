// SpringBoard's own preferences file, read whole and written back whole by one writer that every option and
// the carrier name use.
#pragma once
#include <functional>
#include <optional>

#include "foundation/plist.h"
#include "foundation/result.h"
#include "foundation/springboard_services.h"

namespace togglepane::springboard {

inline constexpr const char* kPreferencesPath = foundation::kSpringBoardPreferences;

// The file's dictionary, read-only; an empty view when it is missing, unreadable or not a dictionary. A
// caller never writes back a dictionary it could not read, so a damaged file is never replaced by an empty
// one.
foundation::plist::View readPreferences();

// Writes the dictionary atomically, then sets mode 0666. The file keeps its own form (XML or binary) unless
// XML cannot give a value back exactly (control characters, fractions of a second): then it becomes binary,
// which SpringBoard reads just as well. Nothing is written when no form carries every value.
foundation::Result<void> writePreferences(const foundation::plist::Dict& preferences);

// Reads the file, lets `edit` change its dictionary and writes it back as writePreferences does. A missing,
// unreadable or malformed file is left as it is (its mode is still set): SpringBoard's other settings are
// never replaced by an empty dictionary.
foundation::Result<void> updatePreferences(const std::function<void(foundation::plist::Dict&)>& edit);

// Sets mode 0666 (done after every change, written or not).
void makeWorldWritable();

// The switch under `key` as SpringBoard reads it; off when the key or the file is absent.
bool boolValue(const char* key);

}  // namespace togglepane::springboard
