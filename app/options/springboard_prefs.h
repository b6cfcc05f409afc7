// SpringBoard's own preferences file, read whole and written back whole.
#pragma once
#include <optional>

#include "foundation/plist.h"
#include "foundation/status.h"

namespace togglepane::springboard {

inline constexpr const char* kPreferencesPath = "/var/mobile/Library/Preferences/com.apple.springboard.plist";

// The file's dictionary; nullopt when it is missing, unreadable or not a dictionary. A caller never writes
// back a dictionary it could not read, so a damaged file is never replaced by an empty one.
std::optional<foundation::plist::Dict> readPreferences();
// Writes the dictionary atomically, then sets mode 0666.
foundation::Status writePreferences(const foundation::plist::Dict& preferences);
// Sets mode 0666 (done after every change, written or not).
void makeWorldWritable();

// The boolean under `key`; false when the key or the file is absent.
bool boolValue(const char* key);

}  // namespace togglepane::springboard
