// One fuzz input for the hosts readers and rewrites: the input is a hosts file. Its first line (up to a
// NUL) also adds a name of its own to the hosts the application looks for, so the fuzzer can steer matches.
// Every reader must agree with a plain line-by-line judgement, a rewrite must keep exactly the lines that
// name none of the hosts, in order, byte for byte, and an added line must start a line of its own. Shared by
// the fuzzer and the replay test.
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
#include "hosts/hosts_file.h"
#include "support/temp_root.h"

namespace fuzzing {

// A device root for the whole run, removed when the program ends.
inline const std::string& hostsFuzzRoot() {
    static const test_support::TempRoot root;
    static const std::string path = [] {
        foundation::setLogToSyslog(false);
        foundation::ignore(foundation::files::mkdirs("/etc"));  // a failure shows in the first write
        return root.path();
    }();
    return path;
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

    // The reference: the text cut into lines, each with its line end, judged one by one.
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    auto namesAny = [&](const std::string& line) {
        for (const auto& name : names)
            if (!name.empty() && line.find(name) != std::string::npos) return true;
        return false;
    };
    bool anyLine = false;
    std::string written;
    for (const auto& line : lines) {
        anyLine = anyLine || namesAny(line);
        if (!namesAny(line)) written += line;
    }

    if (!foundation::files::writeAtomic(hosts::kHostsPath, text)) std::abort();
    if (hosts::fileNamesAny(hosts::kHostsPath, names) != anyLine) std::abort();
    if (!hosts::rewriteWithoutLinesNaming("/etc/hosts.fuzz-new", hosts::kHostsPath, names)) std::abort();
    if (auto now = foundation::files::read(hosts::kHostsPath); !now || *now != written) std::abort();
    if (foundation::files::exists("/etc/hosts.fuzz-new")) std::abort();
    if (hosts::fileNamesAny(hosts::kHostsPath, names)) std::abort();

    // The killswitch line goes after what is left, on a line of its own.
    const std::string line = std::string("127.0.0.1   ") + config::kKillswitchHost + "\n";
    if (!hosts::appendLine("/etc/hosts.fuzz-new", hosts::kHostsPath, line)) std::abort();
    const bool ended = written.empty() || written.back() == '\n';
    if (auto now = foundation::files::read(hosts::kHostsPath);
        !now || *now != written + (ended ? "" : "\n") + line)
        std::abort();
}

}  // namespace fuzzing
