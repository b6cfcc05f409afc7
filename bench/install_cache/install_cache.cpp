// The installation cache of 1,300 applications, XML and binary: our read (bytes to a value) and write (a
// value read from those bytes to the bytes files are written from) against libplist's own parse and write of
// the same bytes. The targets are at most 1.1 times libplist's parse and 1.2 times its write: the layer
// should add little to the work libplist does anyway. Two more lines, without targets, show what a caller
// pays that looks into every value: reading them all out of the tree, and writing a value that is wholly its
// own.
#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/bench_util.h"
#include "foundation/plist.h"

namespace plist = foundation::plist;

namespace {

constexpr int kApplications = 1300;
constexpr int kRounds = 7;

plist::Dict infoFor(int i, bool system) {
    const std::string id = (system ? "com.apple.app" : "com.maker.app") + std::to_string(i);
    plist::Array icons{"Icon.png", "Icon@2x.png", "Icon-Small.png"};
    plist::Array devices{1, 2};
    plist::Dict url{{"CFBundleURLName", id}, {"CFBundleURLSchemes", plist::Array{"app" + std::to_string(i)}}};
    return plist::Dict{
        {"CFBundleIdentifier", id},
        {"CFBundleDisplayName", "Application " + std::to_string(i)},
        {"CFBundleExecutable", "App" + std::to_string(i)},
        {"CFBundleVersion", std::to_string(i % 17) + ".0." + std::to_string(i % 5)},
        {"CFBundleIconFiles", icons},
        {"UIDeviceFamily", devices},
        {"CFBundleURLTypes", plist::Array{url}},
        {"UIPrerenderedIcon", i % 2 == 0},
        {"MinimumOSVersion", "3.1"},
        {"SignerIdentity", "Apple iPhone OS Application Signing"},
        {"Path", std::string(system ? "/Applications/" : "/var/mobile/Applications/X") + std::to_string(i) +
                     "/App" + std::to_string(i) + ".app"},
        {"ApplicationType", system ? "System" : "User"},
        {"Container", std::string("/var/mobile/Applications/") + std::to_string(i * 7919)},
        {"EnvironmentVariables", plist::Dict{{"CFFIXED_USER_HOME", "/var/mobile"}, {"TMPDIR", "/tmp"}}},
    };
}

plist::Value makeCache() {
    plist::Dict system, user;
    for (int i = 0; i < kApplications; ++i) {
        if (i % 13 == 0) {
            system["com.apple.app" + std::to_string(i)] = infoFor(i, true);
        } else {
            user["com.maker.app" + std::to_string(i)] = infoFor(i, false);
        }
    }
    return plist::Dict{{"System", system}, {"User", user}, {"Metadata", plist::Dict{{"Version", 1}}}};
}

// Takes every level of a value out of the library's tree, as a caller looking into all of it would.
void readWhole(const plist::Value& value) {
    if (const plist::Dict* dict = value.get<plist::Dict>()) {
        for (const auto& [key, item] : *dict) readWhole(item);
    } else if (const plist::Array* array = value.get<plist::Array>()) {
        for (const auto& item : *array) readWhole(item);
    }
}

void measure(const char* format, const std::string& bytes, plist::Format ours) {
    auto parseTheirs = [&] {
        plist_t node = nullptr;
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
        plist_free(node);
    };
    const auto [readOurs, readTheirs] = bench::bestMsEach(
        kRounds, [&] { (void)plist::parse(bytes); }, parseTheirs);

    // Each write goes from a tree read just before it, ours and the library's in turn: a tree's place in
    // memory moves the library's writer by a third, and the tree read later lies better.
    double writeOurs = 1e300, writeTheirs = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        {
            const plist::Value value = *plist::parse(bytes);
            writeOurs =
                std::min(writeOurs, bench::bestMs(1, [&] { (void)plist::Encoding(value, ours).bytes(); }));
        }
        plist_t node = nullptr;
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
        writeTheirs = std::min(writeTheirs, bench::bestMs(1, [&] {
                                   char* out = nullptr;
                                   uint32_t length = 0;
                                   if (ours == plist::Format::Xml) {
                                       plist_to_xml(node, &out, &length);
                                   } else {
                                       plist_to_bin(node, &out, &length);
                                   }
                                   std::free(out);
                               }));
        plist_free(node);
    }
    const plist::Value value = *plist::parse(bytes);
    const double readWholeMs = bench::bestMs(kRounds, [&] { readWhole(*plist::parse(bytes)); });
    plist::Value whole = value;
    readWhole(whole);
    const double writeWholeMs = bench::bestMs(kRounds, [&] { (void)plist::Encoding(whole, ours).bytes(); });

    std::string name = std::string("install cache read ") + format;
    bench::report(name.c_str(), readOurs, "libplist parse", readTheirs, 1.1);
    name = std::string("install cache write ") + format;
    bench::report(name.c_str(), writeOurs, "libplist write", writeTheirs, 1.2);
    std::printf(
        "  read %s, every value looked into: %.2f ms (%.2fx libplist's parse); written from values "
        "wholly our own: %.2f ms (%.2fx its write)\n",
        format, readWholeMs, readWholeMs / readTheirs, writeWholeMs, writeWholeMs / writeTheirs);
}

}  // namespace

int main() {
    const plist::Value cache = makeCache();
    const std::string xml = plist::serialize(cache, plist::Format::Xml);
    const std::string binary = plist::serialize(cache, plist::Format::Binary);
    std::printf("install cache: %d applications, XML %.1f MB, binary %.1f MB\n", kApplications,
                xml.size() / 1048576.0, binary.size() / 1048576.0);
    measure("XML", xml, plist::Format::Xml);
    measure("binary", binary, plist::Format::Binary);
    return 0;
}
