// Which MobileSubstrate add-ons the add-on screen lists, and the renames that switch one on or off. An
// add-on is on while its library ends in ".dylib" and off while it ends in ".disabled".
#pragma once
#include <string>
#include <vector>

#include "foundation/result.h"

namespace togglepane::substrate {

inline constexpr const char* kDirectory = "/Library/MobileSubstrate/DynamicLibraries";

struct AddOn {
    std::string name;  // the library's file name without its last extension
    bool on = false;
    bool operator==(const AddOn&) const = default;
};

// The add-ons among `names`, in the order given: ".dylib" on, ".disabled" off, anything else skipped, and
// never this system's own add-on or MobileSafety (exact names only).
std::vector<AddOn> addOnsIn(const std::vector<std::string>& names);
// The same for the names in the add-on directory, as the directory lists them (empty when unreadable).
std::vector<AddOn> listAddOns();

// Device paths of an add-on's library in either state.
std::string libraryPath(const std::string& name, bool on);

// Renames the library to the state asked for. Only the library moves; a library already present under the
// target name is never replaced, so switching can not lose a file.
foundation::Result<void> setAddOnState(const std::string& name, bool on);

}  // namespace togglepane::substrate
