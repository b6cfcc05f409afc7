// One fuzz input for the hosts readers and rewrites: the input is a hosts file. Its first line (up to a
// NUL) also adds a name of its own to the hosts the application looks for, so the fuzzer can steer matches.
// Every reader must agree with a plain line-by-line judgement, and a rewrite must keep exactly the lines
// that name none of the hosts, in order, byte for byte. Shared by the fuzzer and the replay test.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "config.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "shell/hosts_file.h"

namespace fuzzing {

// A device root for the whole run, removed when the program ends.
inline const std::string& hostsFuzzRoot() {
    static const std::string root = [] {
        char pattern[] = "/tmp/fuzz-hosts-XXXXXX";
        std::string path = ::mkdtemp(pattern) ? pattern : "";
        foundation::setLogToSyslog(false);
        foundation::Device::setShared(foundation::Device(path));
        (void)foundation::files::mkdirs("/etc");
        static struct Remover {
            std::string path;
            ~Remover() {
                std::error_code ignored;
                if (!path.empty()) std::filesystem::remove_all(path, ignored);
            }
        } remover{path};
        return path;
    }();
    return root;
}

inline void exerciseHosts(const std::uint8_t* data, std::size_t size) {
    namespace hosts = togglepane::hosts;
    namespace config = togglepane::config;
    if (hostsFuzzRoot().empty()) std::abort();
    std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> names = config::adNetworkHosts();
    for (const auto& name : config::blockCheckHosts()) names.push_back(name);
    names.push_back(config::kKillswitchHost);
    std::string own = text.substr(0, std::min(text.find('\0'), text.find('\n')));
    if (own.size() <= 64) names.push_back(own);

    if (!foundation::files::writeAtomic(hosts::kHostsPath, text)) std::abort();
    auto lines = hosts::readLines(hosts::kHostsPath);
    if (!lines) std::abort();
    std::string joined;
    bool anyLine = false;
    for (const auto& line : *lines) {
        // Every line but the last ends in its line end, and no line holds another.
        std::size_t newline = line.find('\n');
        if (line.empty() || (newline != std::string::npos && newline + 1 != line.size())) std::abort();
        if (&line != &lines->back() && newline == std::string::npos) std::abort();
        joined += line;
        anyLine = anyLine || hosts::lineNamesAny(line, names);
    }
    if (joined != text) std::abort();
    if (hosts::fileNamesAny(hosts::kHostsPath, names) != anyLine) std::abort();

    std::vector<std::string> expected;
    for (const auto& line : *lines)
        if (!hosts::lineNamesAny(line, names)) expected.push_back(line);
    std::vector<std::string> kept = hosts::withoutLinesNaming(*lines, names);
    if (kept != expected) std::abort();
    if (!hosts::replaceThrough("/etc/hosts.fuzz-new", hosts::kHostsPath, kept)) std::abort();
    std::string written;
    for (const auto& line : kept) written += line;
    if (foundation::files::read(hosts::kHostsPath) != written) std::abort();
    if (foundation::files::exists("/etc/hosts.fuzz-new")) std::abort();
    if (hosts::fileNamesAny(hosts::kHostsPath, names)) std::abort();

    // The one-pass rewrite gives the same file.
    if (!foundation::files::writeAtomic(hosts::kHostsPath, text)) std::abort();
    if (!hosts::rewriteWithoutLinesNaming("/etc/hosts.fuzz-new", hosts::kHostsPath, names)) std::abort();
    if (foundation::files::read(hosts::kHostsPath) != written) std::abort();
}

}  // namespace fuzzing
