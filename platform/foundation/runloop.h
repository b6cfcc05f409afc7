// The main thread's run loop: timers, tasks posted from other threads, file-descriptor sources.
// Everything runs on the thread that calls run(); post() is the only call other threads may make.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace foundation {

class RunLoop {
  public:
    using Id = std::uint64_t;
    using Clock = std::chrono::steady_clock;

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The run loop of the main thread.
    static RunLoop& main();

    // Fires `task` after `seconds` (again every `seconds` when repeating). Returns an id for cancelTimer.
    Id addTimer(double seconds, std::function<void()> task, bool repeats = false);
    void cancelTimer(Id id);

    // Thread-safe: runs `task` on the loop's thread, in posting order.
    void post(std::function<void()> task);

    // Calls `onReadable` on the loop's thread whenever `fd` is readable.
    Id addSource(int fd, std::function<void()> onReadable);
    void removeSource(Id id);

    // Runs until stop(). Returns when stopped.
    void run();
    // Runs for at most `seconds` (or until stop()); for tests and the script driver.
    void runFor(double seconds);
    // Runs what is ready now (posted tasks, due timers, readable sources) until nothing is left to do at
    // once.
    void runUntilIdle();
    // Waits at most `seconds` for something to do (a task posted, a timer due, a source readable), then runs
    // what is ready, as runUntilIdle does: one turn, for a caller that looks at the outcome after each.
    void runOnce(double seconds);
    void stop();  // thread-safe

    // A test can move the loop's clock forward: timers due within `seconds` fire in order, without sleeping.
    void advance(double seconds);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace foundation
