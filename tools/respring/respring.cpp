#include "respring.h"

#include <optional>
#include <string>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/plist_tree.h"
#include "foundation/shell.h"
#include "foundation/strings.h"

namespace {

namespace plist = foundation::plist;

constexpr const char* kCachePath = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";
constexpr const char* kApplications = "/Applications";
constexpr int kMobileUser = 501;

// The version as the platform's floatValue gives it, compared in single precision like the device does.
float versionNumber() {
    return static_cast<float>(foundation::Device::shared().systemVersionNumber());
}

// The "System" entry rebuilt from the bundles in /Applications, in listing order; a later bundle with the
// same identifier replaces an earlier one. Each Info.plist moves into the cache as the library read it, with
// its path and type added: nothing in it is looked at but the identifier.
plist::Tree systemApplications() {
    plist::Tree system = plist::Tree::dictionary();
    for (const std::string& name : foundation::files::list(kApplications)) {
        if (!foundation::hasSuffix(name, ".app")) continue;
        const std::string bundle = std::string(kApplications) + "/" + name;
        plist::Tree info;
        if (plist::Tree::readDictionary(bundle + "/Info.plist", &info) != plist::ReadState::Ok) continue;
        std::optional<std::string> identifier = info.string("CFBundleIdentifier");
        if (!identifier) continue;
        info.setString("Path", bundle);
        info.setString("ApplicationType", "System");
        system.set(*identifier, std::move(info));
    }
    return system;
}

void rebuildByHand() {
    std::optional<std::string> bytes = foundation::files::read(kCachePath);
    if (!bytes) return;
    std::optional<plist::Tree> cache = plist::Tree::parseDictionary(*bytes);
    if (!cache || !cache->holdsDictionary("System")) return;
    // A missing /Applications is a failed listing, not an empty one: the cache keeps its old entry.
    if (!foundation::files::isDirectory(kApplications)) return;
    cache->set("System", systemApplications());
    // Written back once, whole, in the format the system wrote it in, so its own readers see nothing unusual.
    const bool binary = bytes->compare(0, 6, "bplist") == 0;
    (void)cache->writeFile(kCachePath, binary ? plist::Format::Binary : plist::Format::Xml);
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
        (void)foundation::shell::run("uicache", kMobileUser);
        return;
    }
    rebuildByHand();
}

void Respring() {
    // Command failures are ignored on purpose: nothing after this step could react to them.
    if (versionNumber() >= 6.0f) {
        (void)foundation::shell::run("rm -rf /tmp/*");
        (void)foundation::shell::run("killall backboardd");
    } else if (versionNumber() >= 5.0f) {
        (void)foundation::shell::run("killall SpringBoard");
    } else {
        (void)foundation::notifyPost("com.apple.language.changed");
    }
}
