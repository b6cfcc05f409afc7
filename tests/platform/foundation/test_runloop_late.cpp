// A repeating timer whose loop was kept busy past several of its fires: it fires once, late, and then keeps
// its rhythm from there instead of running every missed fire back to back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/runloop.h"

using foundation::RunLoop;

namespace {

TEST(RunLoopLateTimer, SkipsTheFiresItMissedWhileTheLoopWasBusy) {
    RunLoop loop;
    int fires = 0;
    // The first fire keeps the loop busy for more than three intervals, as a slow task on the main thread
    // does. The clock seam moves time only while the loop is idle, so the busy spell is real time; nothing
    // here measures it.
    loop.addTimer(
        0.3,
        [&] {
            if (++fires == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        },
        true);
    loop.advance(0.3);
    ASSERT_EQ(fires, 1);
    // The missed second fire runs now; the next is a whole interval away, so nothing else is ready.
    loop.runUntilIdle();
    EXPECT_EQ(fires, 2);
    loop.advance(0.3);
    EXPECT_EQ(fires, 3);
}

}  // namespace
