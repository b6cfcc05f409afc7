#include "substrate_listing.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/root_path.h"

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
    return addOnsIn(foundation::files::listForShowing(kDirectory));
}

std::string libraryPath(const std::string& name, bool on) {
    return std::string(kDirectory) + "/" + name + std::string(on ? kOnSuffix : kOffSuffix);
}

foundation::Result<void> setAddOnState(const std::string& name, bool on) {
    namespace files = foundation::files;
    using foundation::Error;
    const std::string fromPath = libraryPath(name, !on);
    const std::string toPath = libraryPath(name, on);
    // Both names in their folder as found inside the root: a link on the way never leads the rename out.
    foundation::Result<files::InFolder> from = files::openFolderOf(fromPath);
    if (!from) return from.error().during("rename");
    foundation::Result<files::InFolder> to = files::openFolderOf(toPath);
    if (!to) return to.error().during("rename");
    const int fromDir = from->folder.get(), toDir = to->folder.get();
    const char* fromName = from->name.c_str();
    const char* toName = to->name.c_str();
    // A plain rename would silently replace a library of the same name in the other state (say, a newer
    // version installed while the add-on was off); refuse instead.
    if (::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return Error::fromErrno(errno, fromPath).during("rename");
    // File systems without the no-replace flag: check first (a narrow race, but never a silent overwrite
    // of a file that was already there).
    struct stat existing;
    if (::fstatat(toDir, toName, &existing, AT_SYMLINK_NOFOLLOW) == 0)
        return Error::make(foundation::ErrorCode::Refused, toPath, "exists").during("rename");
    if (::renameat(fromDir, fromName, toDir, toName) != 0)
        return Error::fromErrno(errno, fromPath).during("rename");
    return {};
}

}  // namespace togglepane::substrate
