/*
 * Implements a hook that decides, for each file-layer call, whether to fail it with a chosen
 * error, and records every call that concerns the subject. decide is the only method that changes
 * the count, the fired flag and the record; fired and calls read them under the same mutex, so a
 * test can query them while calls arrive from other threads.
 */
#include "support/fault_plan.h"

namespace test_support {

using foundation::files::faults::Call;
using Operation = foundation::files::faults::Operation;

FaultPlan::FaultPlan(std::string subject, Operation operation, int nth, int err)
    : subject_(std::move(subject)), operation_(operation), nth_(nth), err_(err) {}

std::shared_ptr<FaultPlan> FaultPlan::watching(std::string subject) {
    return std::make_shared<FaultPlan>(std::move(subject), Operation::Open, 0, 0);
}

int FaultPlan::decide(const Call& call) {
    // The relevance test reads only the constant subject_, so it runs before the lock is taken.
    const bool concerns = call.name == "." || call.name.find(subject_) != std::string_view::npos ||
                          call.target.find(subject_) != std::string_view::npos;
    if (!concerns) return 0;
    std::lock_guard<std::mutex> hold(lock_);
    // counted_ rises only for calls of the chosen operation, and only when nth_ is positive. With
    // nth 2 and Write, the second write that concerns the subject returns err_, and later writes
    // pass because counted_ is then past nth_.
    const bool fail = nth_ > 0 && call.operation == operation_ && ++counted_ == nth_;
    fired_ = fired_ || fail;
    calls_.push_back({call.operation, std::string(call.name), std::string(call.target), call.flags, fail});
    return fail ? err_ : 0;
}

bool FaultPlan::fired() const {
    std::lock_guard<std::mutex> hold(lock_);
    return fired_;
}

std::vector<FaultPlan::Seen> FaultPlan::calls() const {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
}

const char* nameOf(foundation::files::faults::Operation operation) {
    switch (operation) {
        case Operation::Open:
            return "open";
        case Operation::Write:
            return "write";
        case Operation::Sync:
            return "fsync";
        case Operation::Rename:
            return "rename";
    }
    return "?";
}

}  // namespace test_support
