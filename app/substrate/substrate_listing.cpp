#include "substrate_listing.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "foundation/device.h"
#include "foundation/files.h"

namespace togglepane::substrate {
namespace {

constexpr std::string_view kOnSuffix = ".dylib";
constexpr std::string_view kOffSuffix = ".disabled";

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<AddOn> addOnsIn(const std::vector<std::string>& names) {
    std::vector<AddOn> addOns;
    for (const auto& name : names) {
        if (name == "Togglepane.dylib" || name == "MobileSafety.dylib") continue;
        if (endsWith(name, kOnSuffix)) {
            addOns.push_back({name.substr(0, name.size() - kOnSuffix.size()), true});
        } else if (endsWith(name, kOffSuffix)) {
            addOns.push_back({name.substr(0, name.size() - kOffSuffix.size()), false});
        }
    }
    return addOns;
}

std::vector<AddOn> listAddOns() {
    return addOnsIn(foundation::files::list(kDirectory));
}

std::string libraryPath(const std::string& name, bool on) {
    return std::string(kDirectory) + "/" + name + std::string(on ? kOnSuffix : kOffSuffix);
}

foundation::Status setAddOnState(const std::string& name, bool on) {
    const std::string from = foundation::realPath(libraryPath(name, !on));
    const std::string to = foundation::realPath(libraryPath(name, on));
    if (from.empty() || to.empty()) return foundation::Status::failure("rename " + name + ": no device root");
    // A plain rename would silently replace a library of the same name in the other state (say, a newer
    // version installed while the add-on was off); refuse instead.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return foundation::Status::success();
    if (errno != EINVAL && errno != ENOSYS)
        return foundation::Status::failure("rename " + from + ": " + ::strerror(errno));
    // File systems without the no-replace flag: check first (a narrow race, but never a silent overwrite
    // of a file that was already there).
    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0) return foundation::Status::failure("rename " + to + ": exists");
    if (::rename(from.c_str(), to.c_str()) != 0)
        return foundation::Status::failure("rename " + from + ": " + ::strerror(errno));
    return foundation::Status::success();
}

}  // namespace togglepane::substrate
