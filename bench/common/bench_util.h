// What the benchmarks share: timing (best of a few rounds, so a busy neighbour on the machine does not decide
// the figure), a temporary device root that is removed afterwards, and the one-line report.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "foundation/device.h"
#include "foundation/log.h"

namespace bench {

// Milliseconds of the fastest of `rounds` runs of `work`.
inline double bestMs(int rounds, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
    }
    return best;
}

// The fastest of `rounds` runs of each of two pieces of work, taken in turn and in alternating order, so that
// neither always runs on the memory the other just freed.
inline std::pair<double, double> bestMsEach(int rounds, const std::function<void()>& first,
                                            const std::function<void()>& second) {
    double a = 1e300, b = 1e300;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            a = std::min(a, bestMs(1, first));
            b = std::min(b, bestMs(1, second));
        } else {
            b = std::min(b, bestMs(1, second));
            a = std::min(a, bestMs(1, first));
        }
    }
    return {a, b};
}

// A fresh device root under /tmp, made the shared device; removed when the object goes.
class TempRoot {
  public:
    explicit TempRoot(const char* name) {
        std::string pattern = std::string("/tmp/bench-") + name + "-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
        scope_.emplace(path_);
        foundation::setLogToSyslog(false);
    }
    ~TempRoot() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string real(const std::string& devicePath) const { return path_ + devicePath; }

  private:
    std::string path_;
    std::optional<foundation::ScopedRoot> scope_;
};

// "<name>: <ours> ms against <what> <theirs> ms, ratio <r> (target <= <limit>)": the line bench/run shows.
inline void report(const char* name, double ours, const char* against, double theirs, double limit) {
    double ratio = theirs > 0 ? ours / theirs : 0;
    std::printf("%-34s %9.2f ms  vs %-22s %9.2f ms  ratio %5.2f  (target <= %.1f)%s\n", name, ours, against,
                theirs, ratio, limit, ratio <= limit ? "" : "  ABOVE TARGET");
    std::fflush(stdout);
}

}  // namespace bench
