// The home screen hears at once when the daemon's commands change a toggle's state: in a folder watched from
// the start, and in one the first command makes.
#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/runloop.h"
#include "state_watch.h"
#include "support/temp_root.h"

namespace {

TEST(StateWatch, HearsTheSshMarkerAndTheInterfaceStateInAFolderMadeLater) {
    test_support::TempRoot root(test_support::RootOptions::laidOut(test_support::Layout::Tools));
    ASSERT_TRUE(foundation::files::mkdirs("/var/run"));
    int heard = 0;
    springboard::StateWatch watch([&] {
        ++heard;
        foundation::RunLoop::main().stop();
    });
    // Each change is waited for by the loop (a minute without one fails the test).
    auto heardAfter = [&](const std::function<foundation::Result<void>()>& change) {
        heard = 0;
        EXPECT_TRUE(change());
        foundation::RunLoop::main().runFor(60);
        return heard;
    };
    EXPECT_GE(heardAfter([] { return foundation::files::createEmpty("/tmp/sshoff"); }), 1);
    EXPECT_GE(heardAfter([] { return foundation::files::mkdirs("/var/run/ifconfig"); }), 1);
    EXPECT_GE(heardAfter([] { return foundation::files::writeAtomic("/var/run/ifconfig/en0", "up\n"); }), 1)
        << "a folder made after the watch began is not watched";
}

}  // namespace
