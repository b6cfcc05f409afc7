// togglepaned under a steady trickle of requests: 1,000 posts of a command's notification, each waited for
// before the next, with the daemon idle for a moment in between. Every post must run the command once (the
// command file appends a line); the latency is from the post to the line appearing, i.e. to the command
// having started. Prints the median and the 99th percentile against the floor of starting the same command
// file directly from this program.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/bench_util.h"
#include "foundation/files.h"
#include "foundation/notify.h"

namespace {

constexpr int kPosts = 1000;
constexpr const char* kName = "bench.append";
constexpr const char* kOutput = "/var/mobile/bench-appended.txt";
using Clock = std::chrono::steady_clock;

off_t sizeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Milliseconds until `path` grows beyond `size`; negative after `timeoutMs`.
double waitForGrowth(const std::string& path, off_t size, Clock::time_point since, double timeoutMs) {
    for (;;) {
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - since).count();
        if (sizeOf(path) > size) return ms;
        if (ms > timeoutMs) return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

}  // namespace

int main() {
    bench::TempRoot root("togglepaned");
    if (!root.ok()) return 1;
    const std::string commands = "/var/mobile/Library/Togglepane/Commands";
    // A command that could not be written, or a post that failed, shows as the daemon never answering.
    foundation::ignore(foundation::files::mkdirs(commands));
    const std::string output = root.real(kOutput);
    foundation::ignore(foundation::files::writeAtomic(
        commands + "/" + kName,
        "#!/bin/sh\necho handled >> \"$TOGGLEPANE_ROOT" + std::string(kOutput) + "\"\n", 0755));
    const std::string log = root.real("/daemon.log");

    pid_t daemon = ::fork();
    if (daemon == 0) {
        std::freopen(log.c_str(), "w", stderr);
        ::execl(TOGGLEPANED_PROGRAM, "togglepaned", "--root", root.path().c_str(), "--verbose", nullptr);
        ::_exit(127);
    }
    // The daemon hears a name only once it has registered: probe until a first post is handled.
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
        off_t before = sizeOf(output);
        foundation::ignore(foundation::notifyPost(kName));
        ready = waitForGrowth(output, before, Clock::now(), 100) >= 0;
    }
    if (!ready) {
        std::printf("togglepaned: the daemon never ran the command\n");
        ::kill(daemon, SIGKILL);
        ::waitpid(daemon, nullptr, 0);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // probes still in flight settle

    std::mt19937 random(7);
    std::vector<double> latencies;
    int lost = 0;
    for (int i = 0; i < kPosts; ++i) {
        off_t before = sizeOf(output);
        Clock::time_point posted = Clock::now();
        foundation::ignore(foundation::notifyPost(kName));
        double ms = waitForGrowth(output, before, posted, 2000);
        if (ms < 0) {
            ++lost;
        } else {
            latencies.push_back(ms);
        }
        // Idle between posts, up to 3 ms, so posts also arrive at a daemon that went back to waiting.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    }
    ::kill(daemon, SIGTERM);
    ::waitpid(daemon, nullptr, 0);

    // The floor: the same command file started straight from here, the shell's own start-up cost.
    std::vector<double> direct;
    const std::string commandFile = root.real(commands + "/" + kName);
    ::setenv("TOGGLEPANE_ROOT", root.path().c_str(), 1);
    for (int i = 0; i < 100; ++i) {
        off_t before = sizeOf(output);
        Clock::time_point start = Clock::now();
        (void)!std::system(commandFile.c_str());
        direct.push_back(waitForGrowth(output, before, start, 2000));
    }

    double median = percentile(latencies, 0.5), p99 = percentile(latencies, 0.99);
    bench::report("togglepaned post->command median", median, "direct start median", percentile(direct, 0.5),
                  3.0);
    std::printf("%-34s %9.2f ms  p99; %d of %d posts handled, %d lost\n", "togglepaned post->command", p99,
                kPosts - lost, kPosts, lost);
    return lost == 0 ? 0 : 1;
}
