// How long the application list takes to build on a device root of 1,000 applications and 100 web clips,
// against the floor of reading and parsing each application's Info.plist and each web clip's once. Prints one
// line with the ratio (at most 3 is the target). The root is made under /tmp and removed afterwards.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bench_util.h"
#include "foundation/device.h"
#include "foundation/plist.h"
#include "foundation/web_clip.h"
#include "icons/application_list.h"

namespace plist = foundation::plist;
namespace fs = std::filesystem;

namespace {

constexpr int kApplications = 1000;
constexpr int kWebClips = 100;
constexpr int kRounds = 5;

// Names in mixed case with shared prefixes, so the sort compares in earnest.
std::string nameFor(int i) {
    static const char* words[] = {"alpha", "Beta", "GAMMA", "delta", "Echo", "fox", "Golf", "hotel"};
    std::string name = words[(i * 7) % 8];
    name += " ";
    name += words[(i * 3) % 8];
    name += " " + std::to_string((i * 7919) % 1009);
    return name;
}

struct Root {
    std::string path;
    std::vector<std::string> infoPlists;  // device paths
    std::vector<std::string> clipPlists;
};

Root makeRoot() {
    Root root;
    std::string pattern = "/tmp/bench-app-list-XXXXXX";
    if (!::mkdtemp(pattern.data())) return root;
    root.path = pattern;
    auto put = [&](const std::string& devicePath, const plist::Value& value, plist::Format format) {
        // Plain writes: the atomic writer's syncs would make laying 1,100 files take far longer than the run.
        fs::create_directories(fs::path(root.path + devicePath).parent_path());
        std::ofstream(root.path + devicePath, std::ios::binary) << plist::serialize(value, format);
    };
    put("/System/Library/CoreServices/SystemVersion.plist", plist::Dict{{"ProductVersion", "5.1.1"}},
        plist::Format::Xml);
    plist::Dict user;
    for (int i = 0; i < kApplications; ++i) {
        const std::string id = "com.bench.app" + std::to_string(i);
        const std::string dir =
            "/var/mobile/Applications/C" + std::to_string(i) + "/App" + std::to_string(i) + ".app";
        plist::Dict info{{"CFBundleIdentifier", id},
                         {"CFBundleDisplayName", nameFor(i)},
                         {"CFBundleName", nameFor(i)},
                         {"CFBundleExecutable", "App" + std::to_string(i)},
                         {"CFBundleVersion", "1.0"},
                         {"CFBundlePackageType", "APPL"},
                         {"CFBundleIconFiles", plist::Array{"icon.png", "icon@2x.png"}}};
        // Most bundles on a device carry binary property lists; some keep XML.
        put(dir + "/Info.plist", info, i % 4 == 0 ? plist::Format::Xml : plist::Format::Binary);
        root.infoPlists.push_back(dir + "/Info.plist");
        info["Path"] = dir;
        info["ApplicationType"] = "User";
        user[id] = info;
    }
    put("/var/mobile/Library/Caches/com.apple.mobile.installation.plist",
        plist::Dict{{"System", plist::Dict{}}, {"User", user}}, plist::Format::Binary);
    for (int i = 0; i < kWebClips; ++i) {
        char id[40];
        std::snprintf(id, sizeof id, "%032X", unsigned(i * 2654435761u));
        const std::string clip = std::string("/var/mobile/Library/WebClips/") + id + ".webclip/Info.plist";
        put(clip, plist::Dict{{"Title", nameFor(i + 5000)}, {"URL", "http://example.org/"}},
            plist::Format::Xml);
        root.clipPlists.push_back(clip);
    }
    return root;
}

double millisecondsOf(const auto& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    Root root = makeRoot();
    if (root.path.empty()) {
        std::printf("app_list: could not make a device root under /tmp\n");
        return 1;
    }
    foundation::ScopedRoot deviceRoot(root.path);
    // Warm the file cache, so both figures measure parsing and file calls rather than the disk.
    (void)togglepane::buildApplicationList();

    double floor = 1e300, build = 1e300;
    size_t entries = 0;
    for (int round = 0; round < kRounds; ++round) {
        floor = std::min(floor, millisecondsOf([&] {
                             size_t parsed = 0;
                             for (const auto& path : root.infoPlists)
                                 parsed += plist::readDictionary(path).ok();
                             for (const auto& path : root.clipPlists)
                                 parsed += plist::readDictionary(path).ok();
                             if (parsed != root.infoPlists.size() + root.clipPlists.size())
                                 std::printf("app_list: unreadable file\n");
                         }));
        build = std::min(build, millisecondsOf([&] { entries = togglepane::buildApplicationList().size(); }));
    }
    std::error_code ignored;
    fs::remove_all(root.path, ignored);

    std::printf("app_list: %zu entries\n", entries);
    bench::report("app list", build, "read each plist once", floor, 3.0);
    return entries == size_t(kApplications + kWebClips) ? 0 : 1;
}
