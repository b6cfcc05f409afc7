#include "foundation/springboard_services.h"

#include <array>
#include <utility>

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

std::optional<std::string> SBSCopyLocalizedApplicationNameForDisplayIdentifier(const std::string& displayId) {
    return InstalledApplications::load().localizedName(displayId);
}

std::optional<std::string> SBSCopyExecutablePathForDisplayIdentifier(const std::string& displayId) {
    return InstalledApplications::load().executablePath(displayId);
}

}  // namespace foundation
