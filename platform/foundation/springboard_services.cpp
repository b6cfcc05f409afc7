/*
 * Answers home-screen questions about installed applications from a cache property list inside the
 * device root: display names, executable paths, web clip folders, icon files and yes/no setting
 * values. InstalledApplications::load reads the cache's System and User dictionaries into entries
 * keyed by bundle id. Names and executables are read again from each bundle's Info.plist when it
 * can be read, with the cached copies as the fallback. A display id that is not in the cache may
 * be a bundle id followed by a role after its last hyphen, and is then answered through that
 * bundle's entry. currentApplications keeps one parsed cache behind a mutex and reloads it when
 * the file changes; both SBS functions go through it.
 */
#include "foundation/springboard_services.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <memory>
#include <mutex>
#include <utility>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/root_path.h"
#include "foundation/strings.h"
#include "foundation/web_clip.h"

namespace foundation {
namespace {

// The names the home screen gives the roles of its multi-role applications.
constexpr std::array<std::pair<const char*, const char*>, 5> kRoleNames = {{
    {"Camera", "Camera"},
    {"Photos", "Photos"},
    {"MediaPlayer", "iPod"},
    {"AudioPlayer", "Music"},
    {"VideoPlayer", "Videos"},
}};

// Matches the role exactly and case-sensitively; an unknown role gives no name, even when its
// bundle is installed.
std::optional<std::string> roleName(const std::string& role) {
    for (const auto& [key, name] : kRoleNames)
        if (role == key) return std::string(name);
    return std::nullopt;
}

// A key that is present but holds a dictionary, number or other non-string counts as absent.
std::optional<std::string> stringIn(const plist::Dict& dict, const char* key) {
    auto it = dict.find(key);
    const std::string* text = it == dict.end() ? nullptr : it->second.get<std::string>();
    if (!text) return std::nullopt;
    return *text;
}

// The first of `keys` that is a string in the bundle's Info.plist, else `cached`: the bundle's own file is
// what the home screen shows; the cache's copy may be older.
std::optional<std::string> infoString(const std::optional<std::string>& path,
                                      std::initializer_list<const char*> keys,
                                      const std::optional<std::string>& cached) {
    // With no path, or an Info.plist that cannot be read or is not a dictionary, the cached value
    // is the answer, even when it is empty.
    if (path) {
        auto read = plist::readDictionary(*path + "/Info.plist");
        if (const auto* info = read ? read->get<plist::Dict>() : nullptr) {
            for (const char* key : keys)
                if (auto value = stringIn(*info, key)) return value;
        }
    }
    return cached;
}

// Icon names looked for in a bundle's folder, in pairs; the first name of a pair is the answer.
constexpr std::array<std::pair<const char*, const char*>, 3> kIconNamePairs = {{
    {"icon.png", "icon@2x.png"},
    {"Icon.png", "Icon@2x.png"},
    {"icon~iphone.png", "icon@2x~iphone.png"},
}};

}  // namespace

InstalledApplications InstalledApplications::load() {
    InstalledApplications apps;
    // A cache that cannot be read lists nothing; nothing is written from this list.
    const plist::View cache = plist::readDictionary(kCachePath).valueOr({});
    // A missing or non-dictionary section is skipped, so a cache with only User still loads.
    const plist::View system = cache["System"], user = cache["User"];
    if (const auto* dict = system.get<plist::Dict>()) apps.add(*dict, &apps.systemIds_);
    if (const auto* dict = user.get<plist::Dict>()) apps.add(*dict, &apps.userIds_);
    return apps;
}

void InstalledApplications::add(const plist::Dict& dict, std::vector<std::string>* ids) {
    ids->reserve(dict.size());
    // Every id is listed, even one whose value is not a dictionary, but only the first entry for
    // an id is kept. Because System is added first, a bundle listed in both sections keeps its
    // System entry.
    for (const auto& [bundleId, value] : dict) {
        ids->push_back(bundleId);
        const plist::Dict* info = value.get<plist::Dict>();
        if (!info || entries_.contains(bundleId)) continue;
        // The display name falls back to CFBundleName only when CFBundleDisplayName is missing or
        // not a string.
        auto name = stringIn(*info, "CFBundleDisplayName");
        entries_.emplace(bundleId,
                         Entry{stringIn(*info, "Path"), name ? name : stringIn(*info, "CFBundleName"),
                               stringIn(*info, "CFBundleExecutable")});
    }
}

const InstalledApplications::Entry* InstalledApplications::entry(const std::string& bundleId) const {
    auto it = entries_.find(bundleId);
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> InstalledApplications::bundlePath(const std::string& bundleId) const {
    const Entry* found = entry(bundleId);
    return found ? found->path : std::nullopt;
}

std::optional<std::string> InstalledApplications::localizedName(const std::string& displayId) const {
    if (const Entry* found = entry(displayId))
        return infoString(found->path, {"CFBundleDisplayName", "CFBundleName"}, found->name);
    // For "a.b-AudioPlayer", with a.b installed, the answer is "Music". The role's name never
    // comes from the bundle's Info.plist.
    auto role = splitRoleIdentifier(displayId);
    if (!role || !entry(role->bundleId)) return std::nullopt;
    return roleName(role->role);
}

std::optional<std::string> InstalledApplications::executablePath(const std::string& displayId) const {
    const Entry* found = entry(displayId);
    // An exact entry wins over role splitting, so a bundle id that itself contains a hyphen is
    // still found directly.
    if (!found) {
        auto role = splitRoleIdentifier(displayId);
        found = role ? entry(role->bundleId) : nullptr;
        if (!found) return std::nullopt;
    }
    auto executable = infoString(found->path, {"CFBundleExecutable"}, found->executable);
    // Without a bundle path there is nothing to join the executable to, so an executable name
    // alone gives no answer.
    if (!found->path || !executable || executable->empty()) return std::nullopt;
    return *found->path + "/" + *executable;
}

std::optional<RoleIdentifier> splitRoleIdentifier(const std::string& displayId) {
    auto hyphen = displayId.rfind('-');
    // Splits at the last hyphen: "x-y-Camera" gives bundle "x-y" and role "Camera". A leading or
    // trailing hyphen, as in "-a" or "a-", gives nothing.
    if (hyphen == std::string::npos || hyphen == 0 || hyphen + 1 == displayId.size()) return std::nullopt;
    return RoleIdentifier{displayId.substr(0, hyphen), displayId.substr(hyphen + 1)};
}

namespace {

// The cache as last read, kept while the file is unchanged: every row of an icon screen asks for a name and
// an executable, and the cache of a device with many applications is large. The cache is always replaced by
// renaming a new file over it, so a new inode, size or time means new contents.
std::shared_ptr<const InstalledApplications> currentApplications() {
    struct Memo {
        std::string realPath;
        struct stat file {};
        std::shared_ptr<const InstalledApplications> apps;
    };
    static std::mutex mutex;
    static Memo memo;
    // The real path and the stat are taken before locking, so the slow part of each call does not
    // hold up other callers.
    const std::string real = realPath(InstalledApplications::kCachePath);
    struct stat now {};
    Result<files::Fd> cache = files::openInRoot(InstalledApplications::kCachePath, O_PATH);
    const bool present = cache && ::fstat(cache->get(), &now) == 0;
    std::lock_guard lock(mutex);
    // Every field must match. Any stat field that differs, or a different real path, forces a
    // reload.
    const bool same = present && memo.apps && memo.realPath == real && memo.file.st_ino == now.st_ino &&
                      memo.file.st_dev == now.st_dev && memo.file.st_size == now.st_size &&
                      memo.file.st_mtim.tv_sec == now.st_mtim.tv_sec &&
                      memo.file.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
    if (!same) {
        auto apps = std::make_shared<const InstalledApplications>(InstalledApplications::load());
        // The memo keeps its older list here, but an older list is never returned while the file
        // is missing.
        if (!present) return apps;  // nothing to recognise it by next time
        memo = {real, now, std::move(apps)};
    }
    // Callers get a shared pointer, so a list already handed out stays valid after another caller
    // replaces the memo.
    return memo.apps;
}

}  // namespace

std::optional<std::string> SBSCopyLocalizedApplicationNameForDisplayIdentifier(const std::string& displayId) {
    return currentApplications()->localizedName(displayId);
}

std::optional<std::string> SBSCopyExecutablePathForDisplayIdentifier(const std::string& displayId) {
    return currentApplications()->executablePath(displayId);
}

std::string webClipFolder(const std::string& displayId) {
    return std::string(WebClip::kDirectory) + "/" + displayId + ".webclip";
}

std::optional<std::string> webClipIcon(const std::string& displayId) {
    std::string icon = webClipFolder(displayId) + "/icon.png";
    // The path is given only when the icon file exists in the clip's folder.
    if (!files::exists(icon)) return std::nullopt;
    return icon;
}

bool isLeftOutApplication(const std::string& displayId) {
    for (const char* id : kLeftOutApplications)
        if (displayId == id) return true;
    return false;
}

std::optional<std::string> iconFileNamed(const std::string& value) {
    // Only a single plain name is accepted, so the value cannot reach outside the bundle's folder.
    if (value.empty() || value == "." || value == ".." || value.find('/') != std::string::npos ||
        value.find('\0') != std::string::npos)
        return std::nullopt;
    const auto dot = value.rfind('.');
    // The check is case-sensitive: "Icon" becomes "Icon.png", "Icon.png" stays as it is, and
    // "Icon.PNG" becomes "Icon.PNG.png".
    const bool png = dot != std::string::npos && value.compare(dot + 1, std::string::npos, "png") == 0;
    return png ? value : value + ".png";
}

bool springBoardSwitch(const plist::Value* value) {
    if (!value) return false;
    if (const bool* b = value->get<bool>()) return *b;
    if (const std::int64_t* i = value->get<std::int64_t>()) return *i != 0;
    if (const double* d = value->get<double>()) return *d != 0;
    const std::string* s = value->get<std::string>();
    if (!s) return false;
    // Leading spaces and tabs are skipped, so a string that is empty or all blanks is false.
    // Otherwise a first letter Y, y, T or t is true, and any other text is true only if
    // integerValue gives a nonzero result for the whole string.
    const std::size_t first = s->find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const char c = (*s)[first];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || integerValue(*s) != 0;
}

BundleIcon findBundleIcon(const std::string& folder) {
    // If either name of a pair exists, the answer is the first name of that pair, even when only
    // the @2x file is present. The second member is false in this case.
    for (const auto& [first, second] : kIconNamePairs)
        if (files::exists(folder + "/" + first) || files::exists(folder + "/" + second))
            return {folder + "/" + first, false};
    auto read = plist::readDictionary(folder + "/Info.plist");
    const auto* info = read ? read->get<plist::Dict>() : nullptr;
    auto it = info ? info->find("CFBundleIconFile") : plist::Dict::const_iterator{};
    const std::string* value = info && it != info->end() ? it->second.get<std::string>() : nullptr;
    // Without a string CFBundleIconFile the result is an empty BundleIcon. With one, the second
    // member is true, and the path is filled in only if the named file exists.
    if (!value) return {};
    BundleIcon icon{std::nullopt, true};
    if (auto name = iconFileNamed(*value); name && files::exists(folder + "/" + *name))
        icon.path = folder + "/" + *name;
    return icon;
}

}  // namespace foundation
