#include "foundation/springboard_services.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <memory>
#include <mutex>
#include <utility>

#include "foundation/device.h"
#include "foundation/root_path.h"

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

std::optional<std::string> roleName(const std::string& role) {
    for (const auto& [key, name] : kRoleNames)
        if (role == key) return std::string(name);
    return std::nullopt;
}

const std::string* stringIn(const plist::Dict& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : it->second.get<std::string>();
}

plist::Dict dictionaryIn(plist::Dict& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end()) return {};
    if (auto* inner = it->second.get<plist::Dict>()) return std::move(*inner);
    return {};
}

}  // namespace

InstalledApplications InstalledApplications::load() {
    InstalledApplications apps;
    auto read = plist::readDictionary(kCachePath);
    if (auto* cache = read.ok() ? read.value.get<plist::Dict>() : nullptr) {
        apps.system_ = dictionaryIn(*cache, "System");
        apps.user_ = dictionaryIn(*cache, "User");
    }
    return apps;
}

std::vector<std::string> InstalledApplications::keysOf(const plist::Dict& dict) {
    std::vector<std::string> keys;
    keys.reserve(dict.size());
    for (const auto& [key, value] : dict) keys.push_back(key);
    return keys;
}

const plist::Dict* InstalledApplications::entry(const std::string& bundleId) const {
    for (const plist::Dict* dict : {&system_, &user_}) {
        auto it = dict->find(bundleId);
        if (it != dict->end()) return it->second.get<plist::Dict>();
    }
    return nullptr;
}

std::optional<std::string> InstalledApplications::bundlePath(const std::string& bundleId) const {
    const plist::Dict* info = entry(bundleId);
    const std::string* path = info ? stringIn(*info, "Path") : nullptr;
    if (!path) return std::nullopt;
    return *path;
}

std::optional<std::string> InstalledApplications::infoString(const std::string& bundleId,
                                                             std::initializer_list<const char*> keys) const {
    const plist::Dict* cached = entry(bundleId);
    if (!cached) return std::nullopt;
    // The bundle's own Info.plist is what the home screen shows; the cache's copy may be older.
    if (auto path = bundlePath(bundleId)) {
        auto read = plist::readDictionary(*path + "/Info.plist");
        if (auto* info = read.ok() ? read.value.get<plist::Dict>() : nullptr) {
            for (const char* key : keys)
                if (const std::string* value = stringIn(*info, key)) return *value;
        }
    }
    for (const char* key : keys)
        if (const std::string* value = stringIn(*cached, key)) return *value;
    return std::nullopt;
}

std::optional<std::string> InstalledApplications::localizedName(const std::string& displayId) const {
    if (entry(displayId)) return infoString(displayId, {"CFBundleDisplayName", "CFBundleName"});
    auto role = splitRoleIdentifier(displayId);
    if (!role || !entry(role->bundleId)) return std::nullopt;
    return roleName(role->role);
}

std::optional<std::string> InstalledApplications::executablePath(const std::string& displayId) const {
    std::string bundleId = displayId;
    if (!entry(bundleId)) {
        auto role = splitRoleIdentifier(displayId);
        if (!role || !entry(role->bundleId)) return std::nullopt;
        bundleId = role->bundleId;
    }
    auto path = bundlePath(bundleId);
    auto executable = infoString(bundleId, {"CFBundleExecutable"});
    if (!path || !executable || executable->empty()) return std::nullopt;
    return *path + "/" + *executable;
}

std::optional<RoleIdentifier> splitRoleIdentifier(const std::string& displayId) {
    auto hyphen = displayId.rfind('-');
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
    const std::string real = realPath(InstalledApplications::kCachePath);
    struct stat now {};
    Result<files::Fd> cache = files::openInRoot(InstalledApplications::kCachePath, O_PATH);
    const bool present = cache && ::fstat(cache->get(), &now) == 0;
    std::lock_guard lock(mutex);
    const bool same = present && memo.apps && memo.realPath == real && memo.file.st_ino == now.st_ino &&
                      memo.file.st_dev == now.st_dev && memo.file.st_size == now.st_size &&
                      memo.file.st_mtim.tv_sec == now.st_mtim.tv_sec &&
                      memo.file.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
    if (!same) {
        auto apps = std::make_shared<const InstalledApplications>(InstalledApplications::load());
        if (!present) return apps;  // nothing to recognise it by next time
        memo = {real, now, std::move(apps)};
    }
    return memo.apps;
}

}  // namespace

std::optional<std::string> SBSCopyLocalizedApplicationNameForDisplayIdentifier(const std::string& displayId) {
    return currentApplications()->localizedName(displayId);
}

std::optional<std::string> SBSCopyExecutablePathForDisplayIdentifier(const std::string& displayId) {
    return currentApplications()->executablePath(displayId);
}

}  // namespace foundation
