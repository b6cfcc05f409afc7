// What the home screen tells about an installed item by its display identifier: its localized name and the
// path of its executable. Answers come from the installation cache (where each bundle lives) and the
// bundle's own Info.plist; the roles of multi-role system applications ("com.apple.mobileipod-AudioPlayer")
// are named by their role.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "plist.h"

namespace foundation {

// The installation cache, read once, for callers that look up many identifiers in a row. Only reads files.
class InstalledApplications {
  public:
    // "/var/mobile/Library/Caches/com.apple.mobile.installation.plist" on the shared device. A missing or
    // unreadable cache gives an empty set.
    static InstalledApplications load();
    static constexpr const char* kCachePath =
        "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";

    // Bundle identifiers of the "System" and "User" dictionaries, in their enumeration order.
    std::vector<std::string> systemIdentifiers() const { return keysOf(system_); }
    std::vector<std::string> userIdentifiers() const { return keysOf(user_); }

    // Installation directory ("Path") of a bundle identifier; "System" wins over "User".
    std::optional<std::string> bundlePath(const std::string& bundleId) const;
    // The localized name of a display identifier: the bundle's CFBundleDisplayName, else CFBundleName (from
    // its Info.plist, else from the cache entry); for a role identifier the role's name. None when not
    // installed.
    std::optional<std::string> localizedName(const std::string& displayId) const;
    // Installation directory joined with the bundle's CFBundleExecutable; a role gives its application's.
    std::optional<std::string> executablePath(const std::string& displayId) const;

  private:
    static std::vector<std::string> keysOf(const plist::Dict& dict);
    const plist::Dict* entry(const std::string& bundleId) const;
    // The first of `keys` that is a string, in the bundle's Info.plist, else in its cache entry.
    std::optional<std::string> infoString(const std::string& bundleId,
                                          std::initializer_list<const char*> keys) const;

    plist::Dict system_;
    plist::Dict user_;
};

// A display identifier of a role: "<bundle identifier>-<role>", split at the last hyphen. None for a plain
// one.
struct RoleIdentifier {
    std::string bundleId;
    std::string role;
};
std::optional<RoleIdentifier> splitRoleIdentifier(const std::string& displayId);

// The two look-ups, on the cache as it is now (read again whenever the file changed). None when the item is
// not installed or has no answer.
std::optional<std::string> SBSCopyLocalizedApplicationNameForDisplayIdentifier(const std::string& displayId);
std::optional<std::string> SBSCopyExecutablePathForDisplayIdentifier(const std::string& displayId);

}  // namespace foundation
