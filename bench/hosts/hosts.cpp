// The hosts file's four users on a file of 400,000 lines (about 15 MB): the start-up block check, the hosts
// repair, the killswitch reader and its rewrite. Each is timed against grep -F doing the same match on the
// same file (the peer) and against reading the file (the floor). The target is to be no slower than grep -F.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ads/alt_ads.h"
#include "common/bench_util.h"
#include "config.h"
#include "foundation/files.h"
#include "shell/hosts_file.h"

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
            text += "127.0.0.1 ads" + std::to_string(i * 7919 % 1000003) + ".tracker.example\n";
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

double grepMs(const std::string& command) {
    return bench::bestMs(kRounds, [&] { (void)!std::system(command.c_str()); });
}

}  // namespace

int main() {
    bench::TempRoot root("hosts");
    if (!root.ok()) return 1;
    (void)foundation::files::mkdirs("/etc");
    (void)foundation::files::mkdirs("/tmp");
    const std::string clean = makeHostsFile(false), dirty = makeHostsFile(true);
    const std::string hostsReal = root.real(hosts::kHostsPath);
    const std::string dirtyReal = root.real("/tmp/hosts.dirty");
    const std::string outReal = root.real("/tmp/grep.out");
    writeReal(hostsReal, clean);
    writeReal(dirtyReal, dirty);
    std::printf("hosts: %d lines, %.1f MB\n", kLines, clean.size() / 1048576.0);

    const double floor = bench::bestMs(kRounds, [] { (void)foundation::files::read(hosts::kHostsPath); });
    const std::string grep = "LC_ALL=C grep -F";
    std::vector<std::string> repairNames = config::adNetworkHosts();
    for (const auto& name : config::blockCheckHosts()) repairNames.push_back(name);
    const std::vector<std::string> killswitch = {config::kKillswitchHost};

    // The block check and the killswitch reader scan a file that names none of their hosts: the whole file.
    bool blocked = false;
    double ours = bench::bestMs(kRounds, [&] { blocked = togglepane::AltAds::isAdBlockingEnabled(); });
    double peer = grepMs(grep + " -q" + fixedStrings(config::blockCheckHosts()) + " " + hostsReal);
    bench::report("hosts block check", ours, "grep -F -q", peer, 1.0);
    bench::report("hosts block check", ours, "read (floor)", floor, 2.0);

    bool present = false;
    ours = bench::bestMs(kRounds, [&] { present = hosts::fileNamesAny(hosts::kHostsPath, killswitch); });
    peer = grepMs(grep + " -q" + fixedStrings(killswitch) + " " + hostsReal);
    bench::report("hosts killswitch reader", ours, "grep -F -q", peer, 1.0);

    // The rewrites read the dirty file and write what is left through a temporary file, as the application
    // does; grep -v writes the same lines.
    auto rewrite = [&](const std::vector<std::string>& names) {
        writeReal(hostsReal, dirty);
        return bench::bestMs(1, [&] {
            auto lines = hosts::readLines(hosts::kHostsPath);
            (void)hosts::replaceThrough("/tmp/hosts.new", hosts::kHostsPath,
                                        hosts::withoutLinesNaming(*lines, names));
        });
    };
    auto best = [&](const std::vector<std::string>& names) {
        double ms = 1e300;
        for (int i = 0; i < kRounds; ++i) ms = std::min(ms, rewrite(names));
        return ms;
    };
    // What any rewrite that survives a crash costs: reading the file and writing it whole, synced, renamed.
    double writeFloor = bench::bestMs(kRounds, [&] {
        auto bytes = foundation::files::read("/tmp/hosts.dirty");
        (void)foundation::files::writeAtomic("/tmp/hosts.copy", *bytes);
    });
    ours = best(repairNames);
    bench::report("hosts repair", ours, "read+atomic write", writeFloor, 2.0);
    peer = grepMs(grep + " -v" + fixedStrings(repairNames) + " " + dirtyReal + " > " + outReal);
    bench::report("hosts repair", ours, "grep -F -v", peer, 1.0);
    // The same repair in one pass over the bytes (hosts::rewriteWithoutLinesNaming), which the two callers
    // could use instead of the line vector.
    double onePass = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        writeReal(hostsReal, dirty);
        onePass = std::min(onePass, bench::bestMs(1, [&] {
                               (void)hosts::rewriteWithoutLinesNaming("/tmp/hosts.new", hosts::kHostsPath,
                                                                      repairNames);
                           }));
    }
    bench::report("hosts repair, one pass (unused)", onePass, "grep -F -v", peer, 1.0);
    ours = best(killswitch);
    peer = grepMs(grep + " -v" + fixedStrings(killswitch) + " " + dirtyReal + " > " + outReal);
    bench::report("hosts killswitch rewrite", ours, "grep -F -v", peer, 1.0);
    return blocked || present ? 1 : 0;
}
