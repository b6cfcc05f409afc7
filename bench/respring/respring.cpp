// respring's cache step below 4.0 (RebuildCache on a 3.1.3 device) with 1,000 bundles in /Applications,
// against the floor of reading and parsing the same 1,000 Info.plist files. The target is at most 1.5 times
// the floor: listing, writing the cache back and syncing it may cost half as much again as the reading.
#include "respring.h"

#include <cstdio>
#include <string>

#include "common/bench_util.h"
#include "foundation/files.h"
#include "foundation/plist.h"

namespace plist = foundation::plist;

namespace {

constexpr int kBundles = 1000;
constexpr int kRounds = 5;
constexpr const char* kCache = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";

std::string bundleName(int i) {
    return "Application" + std::to_string(i) + ".app";
}

// A device that could not be laid out shows as a benchmark that finds too little to read.
void makeDevice() {
    foundation::ignore(foundation::files::mkdirs("/System/Library/CoreServices"));
    foundation::ignore(plist::writeFile("/System/Library/CoreServices/SystemVersion.plist",
                                        plist::Dict{{"ProductVersion", "3.1.3"}}, plist::Format::Xml));
    for (int i = 0; i < kBundles; ++i) {
        const std::string bundle = "/Applications/" + bundleName(i);
        foundation::ignore(foundation::files::mkdirs(bundle));
        plist::Dict info{{"CFBundleIdentifier", "com.apple.app" + std::to_string(i)},
                         {"CFBundleDisplayName", "Application " + std::to_string(i)},
                         {"CFBundleExecutable", "Application" + std::to_string(i)},
                         {"CFBundleIconFiles", plist::Array{"Icon.png", "Icon@2x.png"}},
                         {"UIDeviceFamily", plist::Array{1, 2}},
                         {"CFBundleVersion", "1.0"}};
        foundation::ignore(plist::writeFile(bundle + "/Info.plist", info, plist::Format::Xml));
    }
    foundation::ignore(foundation::files::mkdirs("/var/mobile/Library/Caches"));
    plist::Dict user;
    for (int i = 0; i < 100; ++i)
        user["com.maker.app" + std::to_string(i)] = plist::Dict{{"CFBundleIdentifier", "x"}, {"Path", "/x"}};
    foundation::ignore(plist::writeFile(kCache, plist::Dict{{"System", plist::Dict{}}, {"User", user}},
                                        plist::Format::Binary));
}

}  // namespace

int main() {
    bench::TempRoot root("respring");
    if (!root.ok()) return 1;
    makeDevice();

    double floor = bench::bestMs(kRounds, [] {
        for (int i = 0; i < kBundles; ++i)
            (void)plist::readDictionary("/Applications/" + bundleName(i) + "/Info.plist");
    });
    double ours = bench::bestMs(kRounds, [] { RebuildCache(); });

    plist::ReadResult cache = plist::readDictionary(kCache);
    const plist::Dict* system = nullptr;
    if (cache.ok()) {
        auto it = cache.value.get<plist::Dict>()->find("System");
        if (it != cache.value.get<plist::Dict>()->end()) system = it->second.get<plist::Dict>();
    }
    bench::report("respring rebuild (1000 bundles)", ours, "read Info.plists", floor, 1.5);
    if (!system || system->size() != kBundles) {
        std::printf("respring rebuild: the cache holds %zu applications, not %d\n",
                    system ? system->size() : 0, kBundles);
        return 1;
    }
    return 0;
}
