// respring's cache step below 4.0 (RebuildCache on a 3.1.3 device) with 1,000 bundles in /Applications,
// against the floor of reading and parsing the same 1,000 Info.plist files (target 1.5 times: listing,
// writing the cache back and syncing it may cost half as much again as the reading), and against its peer:
// the same steps written with libplist alone, ending in the same synced write (target 1.15 times).
#include "respring.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The rebuild with libplist's tree throughout: read the cache, list /Applications, read each Info.plist,
// set its two keys, store it by identifier, and write the cache back in its own form, atomically and synced.
void rebuildWithLibplist() {
    foundation::Result<std::string> bytes = foundation::files::read(kCache);
    if (!bytes) return;
    plist_t cache = nullptr;
    plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &cache);
    if (!cache || plist_get_node_type(cache) != PLIST_DICT) return;
    plist_t old = plist_dict_get_item(cache, "System");
    foundation::Result<std::vector<std::string>> names = foundation::files::list("/Applications");
    if (!old || plist_get_node_type(old) != PLIST_DICT || !names) {
        plist_free(cache);
        return;
    }
    plist_t system = plist_new_dict();
    for (const std::string& name : *names) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".app") != 0) continue;
        const std::string bundle = "/Applications/" + name;
        foundation::Result<std::string> infoBytes = foundation::files::read(bundle + "/Info.plist");
        if (!infoBytes) continue;
        plist_t info = nullptr;
        plist_from_memory(infoBytes->data(), static_cast<uint32_t>(infoBytes->size()), &info);
        plist_t id = info && plist_get_node_type(info) == PLIST_DICT
                         ? plist_dict_get_item(info, "CFBundleIdentifier")
                         : nullptr;
        if (!id || plist_get_node_type(id) != PLIST_STRING) {
            if (info) plist_free(info);
            continue;
        }
        char* key = nullptr;
        plist_get_string_val(id, &key);
        plist_dict_set_item(info, "Path", plist_new_string(bundle.c_str()));
        plist_dict_set_item(info, "ApplicationType", plist_new_string("System"));
        plist_dict_set_item(system, key, info);
        std::free(key);
    }
    plist_dict_set_item(cache, "System", system);
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(cache, &out, &length);
    foundation::ignore(foundation::files::writeAtomic(kCache, std::string_view(out, length)));
    std::free(out);
    plist_free(cache);
}

}  // namespace

int main() {
    bench::TempRoot root("respring");
    if (!root.ok()) return 1;
    makeDevice();

    double floor = bench::bestMs(kRounds, [] {
        for (int i = 0; i < kBundles; ++i)
            foundation::ignore(plist::readDictionary("/Applications/" + bundleName(i) + "/Info.plist"));
    });
    const auto [ours, peer] = bench::bestMsEach(
        kRounds, [] { RebuildCache(); }, rebuildWithLibplist);
    // The peer wrote last: the cache checked below is respring's own.
    RebuildCache();

    foundation::Result<plist::View> cache = plist::readDictionary(kCache);
    const plist::Dict* system = nullptr;
    if (cache.ok()) {
        auto it = cache->get<plist::Dict>()->find("System");
        if (it != cache->get<plist::Dict>()->end()) system = it->second.get<plist::Dict>();
    }
    bench::report("respring rebuild (1000 bundles)", ours, "read Info.plists", floor, 1.5);
    bench::report("respring rebuild (1000 bundles)", ours, "libplist alone", peer, 1.15);
    if (!system || system->size() != kBundles) {
        std::printf("respring rebuild: the cache holds %zu applications, not %d\n",
                    system ? system->size() : 0, kBundles);
        return 1;
    }
    return 0;
}
