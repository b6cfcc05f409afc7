#include "foundation/runloop.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

namespace foundation {
namespace {

// A repeating timer never fires more often than this, so advance() and runUntilIdle() always end.
constexpr auto kMinimumInterval = std::chrono::milliseconds(1);

RunLoop::Clock::duration toDuration(double seconds) {
    if (!(seconds > 0)) return RunLoop::Clock::duration::zero();  // also catches NaN
    seconds = std::min(seconds, 1e9);                             // about thirty years: "never" in practice
    return std::chrono::duration_cast<RunLoop::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

struct RunLoop::Impl {
    using TimePoint = Clock::time_point;

    struct Timer {
        TimePoint due;
        Clock::duration interval;
        bool repeats;
        std::shared_ptr<std::function<void()>> task;
    };
    struct Source {
        int fd;
        std::shared_ptr<std::function<void()>> onReadable;
    };

    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    std::map<Id, Timer> timers;
    std::set<std::tuple<TimePoint, Id>>
        schedule;  // ids are increasing, so equal due times fire in creation order
    std::map<Id, Source> sources;
    Id nextId = 1;
    Clock::duration offset{};  // added by advance()
    std::atomic<bool> stopRequested{false};
    int wakeFd = -1;

    TimePoint now() {
        std::lock_guard lock(mutex);
        return Clock::now() + offset;
    }

    void wake() {
        std::uint64_t one = 1;
        // A full counter already means "wake up"; nothing else can go wrong with an eventfd.
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    void drainWake() {
        std::uint64_t value;
        [[maybe_unused]] ssize_t n = ::read(wakeFd, &value, sizeof value);
    }

    // Runs the tasks posted so far (not those they post in turn). Returns whether any ran.
    bool runPosted() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(posted);
        }
        for (auto& task : batch) task();
        return !batch.empty();
    }

    // Fires the earliest timer due at or before `limit`. Returns whether one fired.
    bool fireOneDue(TimePoint limit) {
        std::shared_ptr<std::function<void()>> task;
        Id id;
        {
            std::lock_guard lock(mutex);
            if (schedule.empty()) return false;
            auto first = schedule.begin();
            if (std::get<0>(*first) > limit) return false;
            id = std::get<1>(*first);
            schedule.erase(first);
            auto it = timers.find(id);
            task = it->second.task;
            if (it->second.repeats) {
                // Rescheduled before it runs so that the task may cancel itself.
                Timer& t = it->second;
                TimePoint current = Clock::now() + offset;
                t.due += t.interval;
                if (t.due <= current) t.due = current + t.interval;  // late: skip the missed fires
                schedule.emplace(t.due, id);
            } else {
                timers.erase(it);
            }
        }
        (*task)();
        return true;
    }

    // Waits up to `timeout` (negative: forever) for a wake-up or a readable source, then calls readable
    // sources.
    bool pollOnce(int timeoutMs) {
        std::vector<pollfd> fds{{wakeFd, POLLIN, 0}};
        std::vector<Id> ids{0};
        {
            std::lock_guard lock(mutex);
            for (auto& [id, source] : sources) {
                fds.push_back({source.fd, POLLIN, 0});
                ids.push_back(id);
            }
        }
        int n = ::poll(fds.data(), fds.size(), timeoutMs);
        if (n <= 0) return false;
        bool did = false;
        if (fds[0].revents) drainWake();
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            std::shared_ptr<std::function<void()>> callback;
            {
                std::lock_guard lock(mutex);
                auto it = sources.find(ids[i]);
                if (it == sources.end()) continue;  // removed by an earlier callback of this round
                callback = it->second.onReadable;
            }
            if (fds[i].revents & POLLNVAL) {
                // A closed descriptor would make poll return at once forever; drop the source.
                std::lock_guard lock(mutex);
                sources.erase(ids[i]);
                continue;
            }
            (*callback)();
            did = true;
        }
        return did;
    }

    int msUntilNextTimer(TimePoint deadline) {
        std::lock_guard lock(mutex);
        if (!posted.empty()) return 0;
        TimePoint current = Clock::now() + offset;
        TimePoint next = deadline;
        if (!schedule.empty()) next = std::min(next, std::get<0>(*schedule.begin()));
        if (next == TimePoint::max()) return -1;
        if (next <= current) return 0;
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - current).count();
        return static_cast<int>(std::min<long long>(ms, 24 * 3600 * 1000));
    }

    void runUntil(TimePoint deadline) {
        while (!stopRequested.load()) {
            runPosted();
            while (!stopRequested.load() && fireOneDue(now())) {
            }
            if (stopRequested.load()) break;
            TimePoint current = now();
            if (deadline != TimePoint::max() && current >= deadline) break;
            pollOnce(msUntilNextTimer(deadline));
        }
        stopRequested = false;
    }

    // Returns whether anything ran.
    bool runReady(TimePoint limit) {
        bool did = true, any = false;
        while (did) {
            did = runPosted();
            while (fireOneDue(limit)) did = true;
            did = pollOnce(0) || did;
            any = any || did;
        }
        return any;
    }
};

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {
    impl_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

RunLoop::~RunLoop() {
    if (impl_->wakeFd >= 0) ::close(impl_->wakeFd);
}

RunLoop& RunLoop::main() {
    static RunLoop* loop =
        new RunLoop;  // never destroyed: other threads may still post while the process ends
    return *loop;
}

RunLoop::Id RunLoop::addTimer(double seconds, std::function<void()> task, bool repeats) {
    auto interval = toDuration(seconds);
    if (repeats) interval = std::max<Clock::duration>(interval, kMinimumInterval);
    std::lock_guard lock(impl_->mutex);
    Id id = impl_->nextId++;
    Impl::TimePoint due = Clock::now() + impl_->offset + interval;
    impl_->timers[id] = {due, interval, repeats, std::make_shared<std::function<void()>>(std::move(task))};
    impl_->schedule.emplace(due, id);
    impl_->wake();  // a loop blocked in poll recomputes its timeout
    return id;
}

void RunLoop::cancelTimer(Id id) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return;
    impl_->schedule.erase({it->second.due, id});
    impl_->timers.erase(it);
}

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->posted.push_back(std::move(task));
    }
    impl_->wake();
}

RunLoop::Id RunLoop::addSource(int fd, std::function<void()> onReadable) {
    std::lock_guard lock(impl_->mutex);
    Id id = impl_->nextId++;
    impl_->sources[id] = {fd, std::make_shared<std::function<void()>>(std::move(onReadable))};
    impl_->wake();
    return id;
}

void RunLoop::removeSource(Id id) {
    std::lock_guard lock(impl_->mutex);
    impl_->sources.erase(id);
}

void RunLoop::run() {
    impl_->runUntil(Impl::TimePoint::max());
}

void RunLoop::runFor(double seconds) {
    impl_->runUntil(impl_->now() + toDuration(seconds));
}

void RunLoop::runUntilIdle() {
    // Timers are fired only up to the moment of the call, so a repeating timer cannot keep this going.
    impl_->runReady(impl_->now());
}

void RunLoop::runOnce(double seconds) {
    Impl& d = *impl_;
    const Impl::TimePoint deadline = d.now() + toDuration(seconds);
    // A wake-up with nothing to run (a timer added, a task already run) is not a turn: wait on.
    for (;;) {
        bool did = d.pollOnce(d.msUntilNextTimer(deadline));
        if (d.runReady(d.now()) || did || d.now() >= deadline) return;
    }
}

void RunLoop::stop() {
    impl_->stopRequested = true;
    impl_->wake();
}

void RunLoop::advance(double seconds) {
    Impl& d = *impl_;
    Impl::TimePoint target = d.now() + toDuration(seconds);
    d.runReady(d.now());
    for (;;) {
        Impl::TimePoint due;
        {
            std::lock_guard lock(d.mutex);
            if (d.schedule.empty() || std::get<0>(*d.schedule.begin()) > target) break;
            due = std::get<0>(*d.schedule.begin());
            // Jump the clock to the timer's moment so that what it schedules counts from there.
            auto current = Clock::now() + d.offset;
            if (due > current) d.offset += due - current;
        }
        d.runReady(due);
    }
    std::lock_guard lock(d.mutex);
    auto current = Clock::now() + d.offset;
    if (target > current) d.offset += target - current;
}

}  // namespace foundation
