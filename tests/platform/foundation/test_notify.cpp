/*
 * Tests notifications among processes that share a device root. Posts come from this process
 * through foundation::notifyPost, from notifyutil children run with --root, or from a forked
 * child. Observers registered with NotificationCenter::darwin() are called only while
 * RunLoop::main() runs. Registrations appear as files under /var/run/notify inside the root; the
 * helpers read them to know when a waiting child is listening, and read /proc to know when a
 * poster is blocked on a full queue. TearDown removes every observer and drains the loop, so that
 * no test's callbacks, which capture its locals by reference, run after it ends.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files.h"
#include "foundation/notify.h"
#include "foundation/runloop.h"
#include "support/run.h"
#include "support/temp_root.h"

using foundation::NotificationCenter;
using foundation::RunLoop;
using test_support::TempRoot;

namespace {

// A notifyutil process.
test_support::Child notifyutil(std::vector<std::string> args) {
    // The NOTIFYUTIL_PATH macro supplies the tool's path, which goes first as the program to run.
    args.insert(args.begin(), NOTIFYUTIL_PATH);
    return test_support::Child::start(args);
}

int post(const std::string& root, const std::string& name) {
    // The return value is the child's status once it has finished; 0 means the post went out.
    return notifyutil({"--root", root, "-p", name}).finish().status;
}

// Waits (running the main loop) until some registration under `root` observes `name`.
bool waitForObserver(const std::string& root, const std::string& name) {
    // 500 tries, 10 ms apart, give the observer about five seconds to appear.
    for (int i = 0; i < 500; ++i) {
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(root + "/var/run/notify", ec)) {
            if (entry.path().filename().string()[0] == '.') continue;  // not yet renamed into place
            std::string text;
            if (FILE* f = fopen(entry.path().c_str(), "r")) {
                char buffer[4096];
                // Only the first 4096 bytes of a registration are looked at.
                size_t n = fread(buffer, 1, sizeof buffer, f);
                text.assign(buffer, n);
                fclose(f);
            }
            // The name must sit between newlines, so that "x.y" does not match a line such as
            // "x.yz".
            if (text.find("\n" + name + "\n") != std::string::npos) return true;
        }
        usleep(10000);
    }
    return false;
}

// Whether the process `pid` has ended, or is held in a send until a full observer queue makes room (the
// kernel shows the system call a blocked process waits in).
bool endedOrWaitingForRoom(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string stat = test_support::slurp(proc + "/stat");
    // The state field follows the last ')', because the command name inside the parentheses may
    // itself contain ')' or spaces; "Z" is a process that has ended but has not been reaped.
    const auto name = stat.rfind(')');
    if (name != std::string::npos && stat.compare(name, 3, ") Z") == 0) return true;
    // /proc/<pid>/syscall starts with the number of the call the process is blocked in. A wait
    // channel of unix_wait_for_peer is where a Unix socket sender sleeps until the receiver's
    // queue has room.
    return test_support::slurp(proc + "/syscall").starts_with(std::to_string(SYS_sendto) + " ") ||
           test_support::slurp(proc + "/wchan") == "unix_wait_for_peer";
}

class NotifyTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Removing all observers and draining the loop stops deliveries still pending from one
        // test from reaching the next.
        NotificationCenter::darwin().removeAll();
        RunLoop::main().runUntilIdle();
    }
};

TEST_F(NotifyTest, OwnPostReachesEveryObserverOfThatNameOnly) {
    TempRoot root;
    std::vector<std::string> got;
    auto& center = NotificationCenter::darwin();
    center.addObserver("com.togglepane.enablewifi", [&](const std::string& n) { got.push_back("a:" + n); });
    auto b = center.addObserver("com.togglepane.enablewifi",
                                [&](const std::string& n) { got.push_back("b:" + n); });
    center.addObserver("com.togglepane.disablewifi", [&](const std::string& n) { got.push_back("c:" + n); });
    ASSERT_TRUE(foundation::notifyPost("com.togglepane.enablewifi"));
    EXPECT_TRUE(got.empty());  // delivered on the run loop, not inside the post
    RunLoop::main().runUntilIdle();
    // Both observers of the posted name run, in the order they were added, and the observer of the
    // other name does not run.
    EXPECT_EQ(got, (std::vector<std::string>{"a:com.togglepane.enablewifi", "b:com.togglepane.enablewifi"}));

    // An observer is removed through the handle addObserver returned.
    center.removeObserver(b);
    got.clear();
    ASSERT_TRUE(foundation::notifyPost("com.togglepane.enablewifi"));
    ASSERT_TRUE(foundation::notifyPost("nobody.listens"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"a:com.togglepane.enablewifi"}));

    // A name holding a newline, or an empty name, is refused.
    EXPECT_FALSE(foundation::notifyPost("bad\nname"));
    EXPECT_FALSE(foundation::notifyPost(""));
}

TEST_F(NotifyTest, PostFromAnotherProcessReachesUsAndOtherRootsDoNot) {
    TempRoot other;
    // The TempRoot built last is the current root, so our observers listen under `root`, not
    // `other`.
    TempRoot root;  // the shared device from here on
    std::vector<std::string> got;
    NotificationCenter::darwin().addObserver("com.togglepane.respring", [&](const std::string& n) {
        got.push_back(n);
        RunLoop::main().stop();
    });
    bool marked = false;
    NotificationCenter::darwin().addObserver("com.togglepane.marker", [&](const std::string&) {
        marked = true;
        RunLoop::main().stop();
    });
    ASSERT_EQ(post(other.path(), "com.togglepane.respring"), 0);
    // Posts reach an observer in the order they were made: had the other root's post reached us, it would
    // have arrived before this one.
    ASSERT_EQ(post(root.path(), "com.togglepane.marker"), 0);
    // The callbacks stop the loop, so runFor(5) returns as soon as the marker arrives, and five
    // seconds at most.
    RunLoop::main().runFor(5);
    EXPECT_TRUE(marked);
    EXPECT_TRUE(got.empty());

    ASSERT_EQ(post(root.path(), "com.togglepane.respring"), 0);
    RunLoop::main().runFor(5);
    EXPECT_EQ(got, std::vector<std::string>{"com.togglepane.respring"});
}

TEST_F(NotifyTest, WaitingProcessHearsOurPostEvenUnderADeepRoot) {
    TempRoot base;
    std::string deep = base.path();
    while (deep.size() < 200) deep += "/a-rather-long-folder-name";
    std::filesystem::create_directories(deep);
    foundation::ScopedRoot deepRoot(deep);

    test_support::Child waiter =
        notifyutil({"--root", deep, "-w", "com.libhide.hiddeniconschanged", "--timeout", "10"});
    // Posting only once the waiter's registration exists ensures the post is not sent before
    // anyone listens.
    ASSERT_TRUE(waitForObserver(deep, "com.libhide.hiddeniconschanged"));
    ASSERT_TRUE(foundation::notifyPost("com.libhide.hiddeniconschanged"));
    test_support::Run done = waiter.finish();
    EXPECT_EQ(done.status, 0);
    // The waiter prints the name it heard, followed by a newline.
    EXPECT_EQ(done.out, "com.libhide.hiddeniconschanged\n");
}

TEST_F(NotifyTest, RegistrationOfADeadProcessIsRemovedByTheNextPost) {
    TempRoot root;
    test_support::Child waiter = notifyutil({"--root", root.path(), "-w", "x.y", "--timeout", "10"});
    ASSERT_TRUE(waitForObserver(root.path(), "x.y"));
    waiter.stop(SIGKILL);  // no chance to clean up after itself
    // The killed waiter's registration file is still there before the post.
    ASSERT_FALSE(foundation::files::listForShowing("/var/run/notify").empty());
    ASSERT_TRUE(foundation::notifyPost("x.y"));
    // The post finds that the waiter is gone and removes its registration, leaving the folder
    // empty.
    EXPECT_TRUE(foundation::files::listForShowing("/var/run/notify").empty());
}

TEST_F(NotifyTest, ThousandPostsInARowAllArriveAtABusyObserver) {
    TempRoot root;
    constexpr int kPosts = 1000;
    int received = 0;
    NotificationCenter::darwin().addObserver("com.togglepane.burst", [&](const std::string&) {
        if (++received == kPosts) RunLoop::main().stop();
    });
    // The poster is another process; we do not read until it has started, so its sends must wait for room.
    pid_t poster = fork();
    if (poster == 0) {
        int failures = 0;
        // Each failed post is counted, and any failure makes the child exit with 1.
        for (int i = 0; i < kPosts; ++i) failures += !foundation::notifyPost("com.togglepane.burst");
        _exit(failures == 0 ? 0 : 1);
    }
    ASSERT_GT(poster, 0);
    // Reading is held back until the poster has either ended or blocked on the full queue, so the
    // flow control is really exercised.
    EXPECT_TRUE(test_support::waitUntil([&] { return endedOrWaitingForRoom(poster); }));
    // Up to 30 seconds for all 1000 posts to arrive; the observer stops the loop at the last one.
    RunLoop::main().runFor(30);
    int status = 0;
    // The poster is reaped here, so its exit status shows whether every post was accepted.
    waitpid(poster, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(received, kPosts);
}

}  // namespace
