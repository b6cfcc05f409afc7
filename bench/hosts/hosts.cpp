// The hosts file's users on a file of 400,000 lines (about 15 MB), each through the code the application
// runs: the start-up block check, the killswitch reader, the hosts repair and the killswitch option's two
// rewrites. Readers are timed against grep -F -q and against reading the file (the floor); rewrites against
// grep -F -v and against reading the file and writing it whole, synced and renamed (what any rewrite that
// survives a crash costs).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ads/alt_ads.h"
#include "common/bench_util.h"
#include "config.h"
#include "foundation/files.h"
#include "hosts/hosts_file.h"

namespace hosts = togglepane::hosts;
namespace config = togglepane::config;

namespace {

constexpr int kLines = 400000;
constexpr int kRounds = 5;

// A blocking list much like the ones users install: host entries, comments, a few blank lines. When `dirty`,
// every 997th line names an ad network and every 1499th the vendor's service host.
std::string makeHostsFile(bool dirty) {
    std::string text = "##\n# Host Database\n##\n127.0.0.1\tlocalhost\n255.255.255.255\tbroadcasthost\n";
    text.reserve(16u << 20);
    const std::vector<std::string> ads = config::adNetworkHosts();
    for (int i = 0; i < kLines; ++i) {
        if (dirty && i % 997 == 0) {
            text += "127.0.0.1 " + ads[i % ads.size()] + "\n";
        } else if (dirty && i % 1499 == 0) {
            text += std::string("127.0.0.1   ") + config::kKillswitchHost + "\n";
        } else if (i % 50 == 0) {
            text += "# block list part " + std::to_string(i / 50) + ", tracking and banner hosts\n";
        } else {
            text += "127.0.0.1 ads" + std::to_string(i * 7919LL % 1000003) + ".tracker.example\n";
        }
    }
    return text;
}

void writeReal(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string fixedStrings(const std::vector<std::string>& names) {
    std::string args;
    for (const auto& name : names) args += " -e '" + name + "'";
    return args;
}

// What a rewrite must leave: the lines naming none of `names`, judged one by one.
std::string expectedWithout(const std::string& text, const std::vector<std::string>& names) {
    std::string kept;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        const std::string line = text.substr(start, end - start);
        bool named = false;
        for (const auto& name : names) named = named || line.find(name) != std::string::npos;
        if (!named) kept += line;
        start = end;
    }
    return kept;
}

double grepMs(const std::string& command) {
    return bench::bestMs(kRounds, [&] { (void)!std::system(command.c_str()); });
}

// The file reads back as `expected`; a file that cannot be read holds nothing.
bool holds(const char* devicePath, const std::string& expected) {
    foundation::Result<std::string> bytes = foundation::files::read(devicePath);
    return bytes && *bytes == expected;
}

}  // namespace

int main() {
    bench::TempRoot root("hosts");
    if (!root.ok()) return 1;
    // Results of the setup and of the measured work are judged by the checks that follow each measurement.
    foundation::ignore(foundation::files::mkdirs("/etc"));
    foundation::ignore(foundation::files::mkdirs("/tmp"));
    const std::string clean = makeHostsFile(false), dirty = makeHostsFile(true);
    const std::string hostsReal = root.real(hosts::kHostsPath);
    const std::string dirtyReal = root.real("/tmp/hosts.dirty");
    const std::string outReal = root.real("/tmp/grep.out");
    writeReal(hostsReal, clean);
    writeReal(dirtyReal, dirty);
    std::printf("hosts: %d lines, %.1f MB\n", kLines, clean.size() / 1048576.0);

    const double floor =
        bench::bestMs(kRounds, [] { foundation::ignore(foundation::files::read(hosts::kHostsPath)); });
    const std::string grep = "LC_ALL=C grep -F";
    std::vector<std::string> repairNames = config::adNetworkHosts();
    for (const auto& name : config::blockCheckHosts()) repairNames.push_back(name);
    const std::vector<std::string> killswitch = {config::kKillswitchHost};

    // The block check and the killswitch reader scan a file that names none of their hosts: the whole file.
    bool blocked = false;
    double ours = bench::bestMs(kRounds, [&] { blocked = togglepane::AltAds::isAdBlockingEnabled(); });
    double peer = grepMs(grep + " -q" + fixedStrings(config::blockCheckHosts()) + " " + hostsReal);
    bench::report("hosts block check", ours, "grep -F -q", peer, 1.0);
    bench::report("hosts block check", ours, "read (floor)", floor, 1.5);

    bool present = false;
    ours = bench::bestMs(kRounds, [&] { present = hosts::fileNamesAny(hosts::kHostsPath, killswitch); });
    peer = grepMs(grep + " -q" + fixedStrings(killswitch) + " " + hostsReal);
    bench::report("hosts killswitch reader", ours, "grep -F -q", peer, 0.7);

    // Each rewrite starts from the dirty file and writes what is left through the temporary file, as the
    // application does; grep -F -v writes the same lines (unsynced).
    auto rewrite = [&](const std::function<void()>& work) {
        double ms = 1e300;
        for (int i = 0; i < kRounds; ++i) {
            writeReal(hostsReal, dirty);
            ms = std::min(ms, bench::bestMs(1, work));
        }
        return ms;
    };
    // Measured like the rewrites, each round on a freshly written file, so each pays the same write-back.
    const double writeFloor = rewrite([&] {
        auto bytes = foundation::files::read(hosts::kHostsPath);
        if (bytes) foundation::ignore(foundation::files::writeAtomic("/tmp/hosts.copy", *bytes));
    });
    ours = rewrite([&] {
        foundation::ignore(
            hosts::rewriteWithoutLinesNaming("/tmp/hosts.new", hosts::kHostsPath, repairNames));
    });
    if (!holds(hosts::kHostsPath, expectedWithout(dirty, repairNames))) return 1;
    peer = grepMs(grep + " -v" + fixedStrings(repairNames) + " " + dirtyReal + " > " + outReal);
    bench::report("hosts repair", ours, "read+atomic write", writeFloor, 1.5);
    bench::report("hosts repair", ours, "grep -F -v", peer, 1.5);

    ours = rewrite([&] {
        foundation::ignore(hosts::rewriteWithoutLinesNaming("/tmp/hosts.new", hosts::kHostsPath, killswitch));
    });
    if (!holds(hosts::kHostsPath, expectedWithout(dirty, killswitch))) return 1;
    peer = grepMs(grep + " -v" + fixedStrings(killswitch) + " " + dirtyReal + " > " + outReal);
    bench::report("hosts killswitch rewrite, off", ours, "read+atomic write", writeFloor, 1.5);
    bench::report("hosts killswitch rewrite, off", ours, "grep -F -v", peer, 1.5);

    const std::string line = std::string("127.0.0.1   ") + config::kKillswitchHost + "\n";
    ours = rewrite([&] { foundation::ignore(hosts::appendLine("/tmp/hosts.new", hosts::kHostsPath, line)); });
    if (!holds(hosts::kHostsPath, dirty + line)) return 1;
    bench::report("hosts killswitch rewrite, on", ours, "read+atomic write", writeFloor, 1.5);
    return blocked || present ? 1 : 0;
}
