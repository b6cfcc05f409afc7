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
    // here measures it. The interval is long beside a pause of the machine between two statements, so a
    // loaded machine cannot make a third fire due before the checks.
    loop.addTimer(
        1.0,
        [&] {
            if (++fires == 1) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        },
        true);
    loop.advance(1.0);
    ASSERT_EQ(fires, 1);
    // The missed second fire runs now; the next is a whole interval away, so nothing else is ready.
    loop.runUntilIdle();
    EXPECT_EQ(fires, 2);
    loop.advance(1.0);
    EXPECT_EQ(fires, 3);
}

}  // namespace
