// The installation cache of 1,300 applications, XML and binary: our read (bytes to a shared document) and
// write (a value read from those bytes to the bytes files are written from) against libplist's own parse and
// write of the same bytes, targets 1.1 and 1.2 times libplist's. What a caller meets that reads and looks
// into every value is measured against libplist's parse plus a walk that takes every node's value out
// (target 1.3 times).
#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/bench_util.h"
#include "foundation/plist.h"

namespace plist = foundation::plist;

namespace {

// 1,300 applications, of which the 100 at multiples of 13 (0, 13, …, 1287) go under System and the
// other 1,200 under User.
constexpr int kApplications = 1300;
constexpr int kRounds = 7;

// Each application's dictionary holds 14 keys with strings, nested arrays, a nested dictionary and
// a boolean, so both libraries meet every kind of node they must parse and write. The identifier
// prefix matches the key it is stored under in makeCache.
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

// Builds the cache in memory once; only its serialized bytes are measured.
plist::Value makeCache() {
    plist::Dict system, user;
    for (int i = 0; i < kApplications; ++i) {
        if (i % 13 == 0) {
            system["com.apple.app" + std::to_string(i)] = infoFor(i, true);
        } else {
            user["com.maker.app" + std::to_string(i)] = infoFor(i, false);
        }
    }
    // Metadata's Version adds the one integer outside the applications' UIDeviceFamily arrays.
    return plist::Dict{{"System", system}, {"User", user}, {"Metadata", plist::Dict{{"Version", 1}}}};
}

// Every node looked into through the view, as a caller reading all of it would: kind, scalar, lookup.
std::size_t lookInto(const plist::View& view) {
    // Counts one for the node itself, so the total grows with the number of nodes as well as with
    // their contents, and a missing node shows as a difference from walkTheirs.
    std::size_t seen = 1;
    if (const plist::Dict* dict = view.get<plist::Dict>()) {
        // Key lengths are added so that both walks also have to reach every key's text.
        for (const auto& [key, item] : *dict) seen += lookInto(view[key]) + key.size();
    } else if (const plist::Array* array = view.get<plist::Array>()) {
        for (std::size_t i = 0; i < array->size(); ++i) seen += lookInto(view[i]);
    } else if (const std::string* text = view.get<std::string>()) {
        seen += text->size();
    } else if (const std::int64_t* i = view.get<std::int64_t>()) {
        // Only the low bit is added, which is the same for this signed value and for the unsigned
        // value walkTheirs reads, as long as the value is not negative; the cache holds only 1 and
        // 2.
        seen += static_cast<std::uint64_t>(*i) & 1;
    } else if (const bool* b = view.get<bool>()) {
        seen += *b;
    }
    return seen;
}

// The same walk over libplist's tree, taking each node's value out through its interface.
std::size_t walkTheirs(plist_t node) {
    // Must add exactly what lookInto adds for each kind of node, or the two sums printed after the
    // measurement differ.
    std::size_t seen = 1;
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                // At the end of the dictionary the library leaves item null, which ends the loop;
                // each key it returns is a copy the caller frees.
                plist_dict_next_item(node, it, &key, &item);
                if (!item) break;
                seen += walkTheirs(item) + std::strlen(key);
                std::free(key);
            }
            std::free(it);
            break;
        }
        case PLIST_ARRAY: {
            // The loop is bounded by the size read up front, and a null item is skipped rather
            // than taken as the end.
            const uint32_t n = plist_array_get_size(node);
            plist_array_iter it = nullptr;
            plist_array_new_iter(node, &it);
            for (uint32_t i = 0; i < n; ++i) {
                plist_t item = nullptr;
                plist_array_next_item(node, it, &item);
                if (item) seen += walkTheirs(item);
            }
            std::free(it);
            break;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            (void)plist_get_string_ptr(node, &length);
            seen += length;
            break;
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            seen += u & 1;
            break;
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            seen += b;
            break;
        }
        default:
            break;
    }
    return seen;
}

// `format` only labels the output; `ours` picks the format for both writers.
void measure(const char* format, const std::string& bytes, plist::Format ours) {
    auto parseTheirs = [&] {
        plist_t node = nullptr;
        // The library's parse is timed with the free of its tree, since our parse's result is
        // dropped inside the timed lambda too.
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
        plist_free(node);
    };
    const auto [readOurs, readTheirs] = bench::bestMsEach(
        kRounds, [&] { (void)plist::parse(bytes); }, parseTheirs);
    std::size_t seenOurs = 0, seenTheirs = 0;
    // This pass includes a second parse, so its numbers cover parse plus walk, not the walk alone.
    const auto [lookOurs, lookTheirs] = bench::bestMsEach(
        kRounds, [&] { seenOurs = lookInto(*plist::parse(bytes)); },
        [&] {
            plist_t node = nullptr;
            plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
            seenTheirs = walkTheirs(node);
            plist_free(node);
        });
    // A mismatch is only printed; the timings are still reported and main still returns 0.
    if (seenOurs != seenTheirs)
        std::printf("  the two walks saw different trees (%zu, %zu)\n", seenOurs, seenTheirs);

    // Each write goes from a tree read just before it, ours and the library's in turn: a tree's place in
    // memory moves the library's writer by a third, and the tree read later lies better.
    double writeOurs = 1e300, writeTheirs = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        {
            const plist::View view = *plist::parse(bytes);
            // The best single write over all rounds is kept, the same way as for the library
            // below.
            writeOurs = std::min(writeOurs, bench::bestMs(1, [&] { (void)plist::serialize(view, ours); }));
        }
        plist_t node = nullptr;
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
        writeTheirs = std::min(writeTheirs, bench::bestMs(1, [&] {
                                   char* out = nullptr;
                                   uint32_t length = 0;
                                   // The library writes the same format as ours, so a binary round
                                   // is never compared with an XML one.
                                   if (ours == plist::Format::Xml) {
                                       plist_to_xml(node, &out, &length);
                                   } else {
                                       plist_to_bin(node, &out, &length);
                                   }
                                   std::free(out);
                               }));
        plist_free(node);
    }

    std::string name = std::string("install cache read ") + format;
    // The last argument is the target ratio against the peer: 1.1 for reading, 1.3 for reading
    // plus walking, 1.2 for writing.
    bench::report(name.c_str(), readOurs, "libplist parse", readTheirs, 1.1);
    name = std::string("install cache read and look into every value ") + format;
    bench::report(name.c_str(), lookOurs, "libplist parse and walk", lookTheirs, 1.3);
    name = std::string("install cache write ") + format;
    bench::report(name.c_str(), writeOurs, "libplist write", writeTheirs, 1.2);
}

}  // namespace

int main() {
    const plist::Value cache = makeCache();
    // Both forms come from the same tree, so the XML and binary runs read the same content.
    const std::string xml = plist::serialize(cache, plist::Format::Xml);
    const std::string binary = plist::serialize(cache, plist::Format::Binary);
    std::printf("install cache: %d applications, XML %.1f MB, binary %.1f MB\n", kApplications,
                xml.size() / 1048576.0, binary.size() / 1048576.0);
    // The XML run goes first; each run parses its own bytes afresh, so neither depends on the
    // other.
    measure("XML", xml, plist::Format::Xml);
    measure("binary", binary, plist::Format::Binary);
    return 0;
}
