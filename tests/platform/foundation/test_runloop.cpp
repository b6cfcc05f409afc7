/*
 * Exercises RunLoop timers, posts from other threads and descriptor sources. advance moves the
 * loop's own clock forward and fires whatever falls due, which keeps the timer tests exact;
 * runFor, runOnce and run wait in real time, and post and stop may be called from other threads to
 * wake a running loop. Timers and sources are named by an Id that cancelTimer or removeSource take
 * back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "foundation/runloop.h"

using foundation::RunLoop;

namespace {

// Two timers due at 1 fire in the order they were added; advance(2.5) reaches a1, a2 and b but not
// c, due at 3.
TEST(RunLoopTimers, FireInDueOrderThenCreationOrder) {
    RunLoop loop;
    std::vector<std::string> fired;
    loop.addTimer(3, [&] { fired.push_back("c"); });
    loop.addTimer(1, [&] { fired.push_back("a1"); });
    loop.addTimer(1, [&] { fired.push_back("a2"); });
    loop.addTimer(2, [&] { fired.push_back("b"); });
    loop.advance(2.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"a1", "a2", "b"}));
    loop.advance(1);
    EXPECT_EQ(fired.back(), "c");
    loop.advance(100);
    EXPECT_EQ(fired.size(), 4u);  // one-shot timers fire once
}

TEST(RunLoopTimers, RepeatingTimerFiresEveryIntervalUntilCancelled) {
    RunLoop loop;
    int count = 0;
    auto id = loop.addTimer(
        60, [&] { ++count; }, true);
    // Over 600 seconds a 60-second timer is due at 60, 120, … 600: ten fires.
    loop.advance(10 * 60);
    EXPECT_EQ(count, 10);
    loop.cancelTimer(id);
    loop.advance(10 * 60);
    EXPECT_EQ(count, 10);
}

TEST(RunLoopTimers, TimerCanCancelItselfAndScheduleOthers) {
    RunLoop loop;
    int repeats = 0;
    bool followUp = false;
    RunLoop::Id id = 0;
    // id is assigned before the first fire, so the callback holds the real Id when it cancels
    // itself on the third fire.
    id = loop.addTimer(
        1,
        [&] {
            if (++repeats == 3) {
                loop.cancelTimer(id);
                // Counted from the moment this timer fired, not from when advance() started.
                loop.addTimer(5, [&] { followUp = true; });
            }
        },
        true);
    // Fires at 1, 2 and 3; the follow-up is then due at 3 + 5 = 8, past 7.5 but within 8.5.
    loop.advance(7.5);
    EXPECT_EQ(repeats, 3);
    EXPECT_FALSE(followUp);
    loop.advance(1);
    EXPECT_TRUE(followUp);
}

TEST(RunLoopTimers, CancelledBeforeDueNeverFiresAndUnknownIdIsHarmless) {
    RunLoop loop;
    bool fired = false;
    auto id = loop.addTimer(1, [&] { fired = true; });
    loop.cancelTimer(id);
    // Cancelling twice and cancelling an Id never issued both do nothing.
    loop.cancelTimer(id);
    loop.cancelTimer(9999);
    loop.advance(5);
    EXPECT_FALSE(fired);
}

TEST(RunLoopTimers, RunForFiresRealTimersAndReturns) {
    RunLoop loop;
    int count = 0;
    loop.addTimer(
        0.01, [&] { ++count; }, true);
    loop.addTimer(0, [&] { count += 100; });
    // Each run returns; a busy machine may take any number of runs to see the repeating timer fire thrice.
    for (int runs = 0; runs < 1000 && count < 103; ++runs) loop.runFor(0.01);
    EXPECT_GE(count, 103);
}

TEST(RunLoopPosts, RunInOrderFromManyThreadsAndWakeARunningLoop) {
    RunLoop loop;
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                loop.post([&, t, i] {
                    seen[t].push_back(i);
                    // The last task to run stops the loop, so run returns only after every post
                    // has been run.
                    if (++total == kThreads * kEach) loop.stop();
                });
            }
        });
    }
    loop.run();  // blocks in poll until the posts wake it
    for (auto& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        // Order is checked per thread only, since tasks from different threads may interleave.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST(RunLoopPosts, StopFromAnotherThreadEndsRun) {
    RunLoop loop;
    // The first task it runs shows the loop is inside run(): only then does the other thread stop it.
    std::promise<void> running;
    loop.post([&] { running.set_value(); });
    // The future is taken before the thread starts and moved into it, so set_value in the posted
    // task ends this wait.
    std::thread stopper([&, started = running.get_future()] {
        started.wait();
        loop.stop();
    });
    loop.run();
    stopper.join();
    SUCCEED();
}

TEST(RunLoopPosts, RunUntilIdleRunsWhatPostedTasksPostButNotFutureTimers) {
    RunLoop loop;
    std::vector<int> order;
    bool timer = false;
    loop.addTimer(10, [&] { timer = true; });
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(2); });
    });
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(timer);
}

// A turn ends with the first thing to do, not at its limit: a waiting caller that looked only at the limit
// would hang here.
TEST(RunLoopPosts, RunOnceEndsWithTheFirstTimerOrPost) {
    RunLoop loop;
    bool soon = false, late = false;
    loop.addTimer(0.01, [&] { soon = true; });
    loop.addTimer(1e6, [&] { late = true; });
    // Returns as soon as the 0.01 timer fires instead of waiting out the huge limit.
    loop.runOnce(1e6);
    EXPECT_TRUE(soon);
    EXPECT_FALSE(late);
    std::atomic<bool> posted{false};
    std::thread poster([&] { loop.post([&] { posted = true; }); });
    while (!posted) loop.runOnce(1e6);
    poster.join();
    EXPECT_FALSE(late);
}

TEST(RunLoopSources, ReadableDescriptorCallsBackUntilRemoved) {
    RunLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string got;
    RunLoop::Id id = loop.addSource(fds[0], [&] {
        char buffer[64];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    });
    std::thread writer([&] { ASSERT_EQ(write(fds[1], "ping", 4), 4); });
    writer.join();
    // The bytes are written before the loop runs, so the pipe is already readable when it starts
    // waiting.
    loop.runFor(0.2);
    EXPECT_EQ(got, "ping");

    loop.removeSource(id);
    ASSERT_EQ(write(fds[1], "more", 4), 4);
    // "more" stays unread in the pipe after removal, so the callback is not called again.
    loop.runUntilIdle();
    EXPECT_EQ(got, "ping");
    close(fds[0]);
    close(fds[1]);
}

TEST(RunLoopSources, ClosedDescriptorDoesNotSpinTheLoop) {
    RunLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    loop.addSource(fds[0], [&] { ++calls; });
    close(fds[0]);
    close(fds[1]);
    loop.runFor(0.05);
    // With both ends closed before the loop runs, the callback is not invoked at all during the 50
    // ms.
    EXPECT_EQ(calls, 0);
}

}  // namespace
