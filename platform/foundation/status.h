// Result of an operation that can fail: no exceptions cross module boundaries.
#pragma once
#include <string>
#include <utility>

namespace foundation {

struct Status {
    bool ok = true;
    std::string message;  // what failed, for a log line or an alert; empty when ok

    static Status success() { return {}; }
    static Status failure(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace foundation
