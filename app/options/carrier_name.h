// The custom carrier text: SpringBoard's SBFakeCarrier key, user input written into another program's file.
#pragma once
#include <optional>
#include <string>

#include "foundation/springboard_services.h"

namespace togglepane::carrier {

inline constexpr const char* kCarrierKey = foundation::kFakeCarrierKey;

// The stored carrier text; nullopt when the key, the file, or a readable dictionary is absent, or the key
// holds something other than text.
std::optional<std::string> currentName();

// Stores `text` (empty text removes the key, so the default carrier name returns), then sets the file's mode
// to 0666. A missing, unreadable or malformed file is left as it is: SpringBoard's other settings are never
// replaced by an empty dictionary. The text is kept exactly, whatever characters it holds.
void setName(const std::string& text);

}  // namespace togglepane::carrier
