// How the file layer puts a whole new file at a name (files.h: writeAtomic, createFresh): written under a
// temporary name of its own in the same folder, given its owner and mode on the descriptor, then renamed over
// the name. Whatever fails on the way, the name keeps what it held and the temporary file is gone.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "foundation/files.h"

namespace foundation::files {

struct Placement {
    mode_t mode = 0644;
    std::optional<Owner> owner;
    bool ownerRequired = false;  // a failed chown fails the whole placement (else the file stays ours)
    bool sync = true;            // file and folder synced: the new contents survive a power loss
};

// Places `bytes` at `name` in the folder open at `folder`. `devicePath` only names the file in errors.
// Temporaries of the same name that a killed writer left behind are removed on the way.
Result<void> placeFile(int folder, const std::string& name, std::string_view devicePath,
                       std::string_view bytes, const Placement& placement);

// True when `entry` has the form of a temporary file placeFile makes for `name`: ".NAME.tmp-" and eight
// letters or digits.
bool isTemporaryOf(std::string_view entry, std::string_view name);

}  // namespace foundation::files
