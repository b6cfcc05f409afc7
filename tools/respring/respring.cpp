#include "respring.h"

#include <cstdio>
#include <optional>
#include <string>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/plist.h"
#include "foundation/plist_exact.h"
#include "foundation/shell.h"
#include "foundation/springboard_services.h"
#include "foundation/strings.h"

namespace {

namespace plist = foundation::plist;
using foundation::shell::Command;

constexpr const char* kCachePath = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";
constexpr const char* kApplications = "/Applications";
constexpr int kMobileUser = 501;

// The version as the platform's floatValue gives it, compared in single precision like the device does.
float versionNumber() {
    return static_cast<float>(foundation::Device::shared().systemVersionNumber());
}

// The "System" entry rebuilt from the bundles in /Applications, in listing order; a later bundle with the
// same identifier replaces an earlier one. Nothing when /Applications cannot be listed: a failed listing is
// not an empty folder.
std::optional<plist::Dict> systemApplications() {
    foundation::Result<std::vector<std::string>> names = foundation::files::list(kApplications);
    if (!names) {
        foundation::log("Cannot list " + names.error().message() + "; the cache keeps its old entry\n");
        return std::nullopt;
    }
    plist::Dict system;
    for (const std::string& name : *names) {
        if (!foundation::hasSuffix(name, ".app")) continue;
        const std::string bundle = std::string(kApplications) + "/" + name;
        foundation::Result<plist::View> info = plist::readDictionary(bundle + "/Info.plist");
        if (!info) continue;
        plist::Value taken = std::move(*info).take();
        plist::Dict& dict = *taken.get<plist::Dict>();
        auto identifier = dict.find("CFBundleIdentifier");
        if (identifier == dict.end() || !identifier->second.is<std::string>()) continue;
        const std::string key = *identifier->second.get<std::string>();
        dict["Path"] = bundle;
        dict["ApplicationType"] = "System";
        system[key] = std::move(taken);
    }
    return system;
}

void rebuildByHand() {
    foundation::Result<std::string> bytes = foundation::files::read(kCachePath);
    if (!bytes) {
        // No cache is nothing to rebuild; one that is there but cannot be read is a failure worth a line.
        if (bytes.error().code != foundation::ErrorCode::NotFound)
            foundation::log("Cannot read " + bytes.error().message() + "; the cache is left as it is\n");
        return;
    }
    std::optional<plist::View> file = plist::parse(*bytes);
    if (!file || !file->is<plist::Dict>()) return;
    // The file's own tree, copied whole: only "System" changes, every other entry keeps its value, kind and
    // place.
    plist::Value cache = std::move(*file).take();
    plist::Dict& entries = *cache.get<plist::Dict>();
    auto system = entries.find("System");
    if (system == entries.end() || !system->second.is<plist::Dict>()) return;
    // A missing or unreadable /Applications is a failed listing, not an empty one: the cache keeps its old
    // entry and is not written at all.
    std::optional<plist::Dict> rebuilt = systemApplications();
    if (!rebuilt) return;
    system->second = std::move(*rebuilt);
    // Written back in the format the system wrote it in, so its own readers see nothing unusual, unless an
    // application's information holds what XML cannot carry (control characters, fractions of a second).
    // A path that is not UTF-8 fits no form exactly; the other applications are not held back for it.
    foundation::ignore(
        plist::writeFile(kCachePath, cache, plist::closestFormat(cache, plist::formatOf(*bytes))));
}

void reportRestart(const foundation::Result<void>& restarted) {
    if (restarted) return;
    const std::string line = "respring: the home screen was not restarted: " + restarted.error().message();
    foundation::log(line);
    // Also for a caller that does not read the log: the changes will not show until a restart.
    if (!foundation::logIsVerbose()) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void RebuildCache() {
    const std::string version = foundation::Device::shared().systemVersion();
    foundation::log(version + "\n");
    if (version == "2.0" || version == "2.0.1" || version == "2.0.2") {
        foundation::log("Detected pre 2.1. Not rebuilding cache\n");
        return;
    }
    if (versionNumber() >= 4.0f) {
        // The cache belongs to the mobile user from 4.0 on; the system's own tool rebuilds it. Its outcome is
        // not ours to judge.
        foundation::ignore(foundation::shell::run(Command::uicache(), kMobileUser));
        return;
    }
    rebuildByHand();
}

void Respring() {
    // Failures change nothing that follows, but a home screen that was not restarted is said: the user
    // would otherwise wait for changes that never show.
    if (versionNumber() >= 6.0f) {
        foundation::ignore(
            foundation::shell::run(Command::removeEntries("/tmp")));  // a stale file is harmless
        reportRestart(foundation::shell::run(Command::killall("backboardd")));
    } else if (versionNumber() >= 5.0f) {
        reportRestart(foundation::shell::run(Command::killall("SpringBoard")));
    } else {
        foundation::ignore(foundation::notifyPost(foundation::kLanguageChanged));  // as the commands above
    }
}
