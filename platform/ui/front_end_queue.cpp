#include "front_end_queue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "foundation/runloop.h"

namespace ui {

namespace {
struct Queue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> tasks;
};
Queue& queue() {
    static auto* q = new Queue;  // never destroyed: other threads may post while the process ends
    return *q;
}
int gPauseDepth = 0;  // main thread only

// One task at a time, so a pause inside a task still reaches the tasks queued behind it.
void runQueued() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(queue().mutex);
            if (queue().tasks.empty()) return;
            task = std::move(queue().tasks.front());
            queue().tasks.pop_front();
        }
        task();
    }
}
}  // namespace

void postFromFrontEnd(std::function<void()> task) {
    {
        std::lock_guard lock(queue().mutex);
        queue().tasks.push_back(std::move(task));
    }
    queue().arrived.notify_all();
    foundation::RunLoop::main().post(runQueued);
}

void pauseMainThread(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds > 0 && seconds < 3600 ? seconds : 0));
    ++gPauseDepth;
    for (;;) {
        runQueued();
        if (Clock::now() >= deadline) break;
        std::unique_lock lock(queue().mutex);
        queue().arrived.wait_until(lock, deadline, [] { return !queue().tasks.empty(); });
    }
    --gPauseDepth;
}

bool isMainThreadPaused() {
    return gPauseDepth > 0;
}

}  // namespace ui
