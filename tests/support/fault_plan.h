// A hook for the file layer's seam (foundation/file_faults.h) that fails one chosen call and remembers every
// call it saw, for tests that fail a save at each of its steps in turn.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/file_faults.h"

namespace test_support {

class FaultPlan : public foundation::files::faults::Hook {
  public:
    using Operation = foundation::files::faults::Operation;
    struct Seen {
        Operation operation;
        std::string name;
        std::string target;
        int flags;
        bool failed;
    };

    // Fails the `nth` call (from 1) of `operation` that concerns `subject` with `err`; `nth` 0 fails none. A
    // call concerns it when its name or target holds `subject`, or it is the sync or open of a folder (".").
    FaultPlan(std::string subject, Operation operation, int nth, int err);
    // Fails nothing, only watches.
    static std::shared_ptr<FaultPlan> watching(std::string subject);

    int decide(const foundation::files::faults::Call& call) override;
    bool fired() const;
    std::vector<Seen> calls() const;  // those that concern the subject, in order

  private:
    const std::string subject_;
    const Operation operation_;
    const int nth_;
    const int err_;
    mutable std::mutex lock_;
    int counted_ = 0;
    bool fired_ = false;
    std::vector<Seen> calls_;
};

// The name of an operation, for test messages.
const char* nameOf(foundation::files::faults::Operation operation);

}  // namespace test_support
