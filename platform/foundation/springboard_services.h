// What the home screen tells about an installed item by its display identifier: its localized name and the
// path of its executable. Answers come from the installation cache (where each bundle lives) and the
// bundle's own Info.plist; the roles of multi-role system applications ("com.apple.mobileipod-AudioPlayer")
// are named by their role. Also the home screen's own rules, which every list of its items follows: which
// system applications it never shows and how it finds an application's icon.
#pragma once
#include <array>
#include <functional>
#include <map>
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

    // Bundle identifiers of the "System" and "User" dictionaries, in their enumeration order. Taken from a
    // set that is about to go (`load().systemIdentifiers()`), they are moved out rather than left dangling.
    const std::vector<std::string>& systemIdentifiers() const& { return systemIds_; }
    const std::vector<std::string>& userIdentifiers() const& { return userIds_; }
    std::vector<std::string> systemIdentifiers() && { return std::move(systemIds_); }
    std::vector<std::string> userIdentifiers() && { return std::move(userIds_); }

    // Installation directory ("Path") of a bundle identifier; "System" wins over "User".
    std::optional<std::string> bundlePath(const std::string& bundleId) const;
    // The localized name of a display identifier: the bundle's CFBundleDisplayName, else CFBundleName (from
    // its Info.plist, else from the cache entry); for a role identifier the role's name. None when not
    // installed.
    std::optional<std::string> localizedName(const std::string& displayId) const;
    // Installation directory joined with the bundle's CFBundleExecutable; a role gives its application's.
    std::optional<std::string> executablePath(const std::string& displayId) const;

  private:
    // What a cache entry says about its bundle: plain copies, so that the set may be shared between threads.
    struct Entry {
        std::optional<std::string> path, name, executable;  // name: CFBundleDisplayName, else CFBundleName
    };
    void add(const plist::Dict& dict, std::vector<std::string>* ids);
    const Entry* entry(const std::string& bundleId) const;

    std::vector<std::string> systemIds_, userIds_;
    // By bundle identifier; an identifier in both dictionaries has its "System" entry.
    std::map<std::string, Entry, std::less<>> entries_;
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

// System applications the home screen never shows to the user: setup, servicing and sheets.
inline constexpr std::array<const char*, 10> kLeftOutApplications = {
    "com.apple.webapp",           "com.apple.fieldtest",    "com.apple.DemoApp", "com.apple.AdSheet",
    "com.apple.iosdiagnostics",   "com.apple.AdSheetPhone", "com.apple.TrustMe", "com.apple.WebSheet",
    "com.apple.iphoneos.iPodOut", "com.apple.purplebuddy",
};
bool isLeftOutApplication(const std::string& displayId);

// The icon of the application whose bundle (the folder of its executable) is `folder`. The home screen looks
// for the pairs ("icon.png", "icon@2x.png"), ("Icon.png", "Icon@2x.png"), ("icon~iphone.png",
// "icon@2x~iphone.png") in turn and names the first file of the first pair of which either file exists; else
// the file the Info.plist's CFBundleIconFile names, when it exists.
struct BundleIcon {
    std::optional<std::string> path;  // device path of the icon, always inside `folder`; none when not found
    bool named = false;               // the Info.plist has a CFBundleIconFile, found or not
};
BundleIcon findBundleIcon(const std::string& folder);

// The folder of a web clip ("/var/mobile/Library/WebClips/<displayId>.webclip"), and its icon, "icon.png" in
// that folder, when the file exists.
std::string webClipFolder(const std::string& displayId);
std::optional<std::string> webClipIcon(const std::string& displayId);

// The file a CFBundleIconFile value names in its bundle's folder: ".png" appended unless its extension
// already is "png". None for a value that could lead elsewhere or name nothing (empty, ".", "..", a "/" or a
// NUL): an icon lives in its own bundle's folder.
std::optional<std::string> iconFileNamed(const std::string& value);

// libhide, which the home screen loads to hide icons, and the notification after which it asks again.
inline constexpr const char* kHideLibrary = "/usr/lib/hide.dylib";
inline constexpr const char* kHiddenIconsChanged = "com.libhide.hiddeniconschanged";

// Before iOS 5 the home screen starts afresh when the system language changes, as this notification says.
inline constexpr const char* kLanguageChanged = "com.apple.language.changed";

// SpringBoard's own preferences: the status bar's numeric displays and the carrier's name.
inline constexpr const char* kSpringBoardPreferences =
    "/var/mobile/Library/Preferences/com.apple.springboard.plist";
inline constexpr const char* kShowBatteryLevelKey = "SBShowBatteryLevel";
inline constexpr const char* kShowRssiKey = "SBShowRSSI";
inline constexpr const char* kShowGsmRssiKey = "SBShowGSMRSSI";
inline constexpr const char* kFakeCarrierKey = "SBFakeCarrier";
// Stored as the carrier's name, it shows none: an empty name would bring the network's own back.
inline constexpr const char* kNoCarrierName = " ";

// A switch in that file as SpringBoard reads it (the platform's boolValue): a boolean; a number other than 0;
// text that starts, after blanks, with "Y", "y", "T", "t" or a number other than 0. Absent or anything else
// is off.
bool springBoardSwitch(const plist::Value* value);

}  // namespace foundation
