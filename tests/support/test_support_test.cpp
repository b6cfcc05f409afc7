// The shared test support itself: a program's status, input and output come back as it gave them, a child
// that hangs is ended, and a temporary root leaves nothing behind it, neither files nor settings.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/run.h"
#include "support/temp_root.h"

namespace {

using test_support::RunOptions;

// The script copies its input through cat, writes one line to standard error and exits 3, so
// status, out and err each come from a different source and a mix-up between them shows.
TEST(SupportRun, StatusInputAndBothOutputsComeBackApart) {
    RunOptions options;
    options.input = "typed\n";
    test_support::Run done = test_support::run({"/bin/sh", "-c", "cat; echo oops >&2; exit 3"}, options);
    EXPECT_EQ(done.status, 3);
    EXPECT_EQ(done.out, "typed\n");
    EXPECT_EQ(done.err, "oops\n");
}

// With errorsToOutput the middle line, written to standard error, must land between the other two
// in out, so the streams are merged in the order written rather than appended one after the other,
// and err stays empty.
TEST(SupportRun, ErrorsJoinTheOutputInTheOrderWritten) {
    RunOptions options;
    options.errorsToOutput = true;
    test_support::Run done =
        test_support::run({"/bin/sh", "-c", "echo one; echo two >&2; echo three"}, options);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.out, "one\ntwo\nthree\n");
    EXPECT_EQ(done.err, "");
}

// A 0.2 second timeout against a 30 second sleep must give -1, while a program that cannot be
// started gives 127, so a killed child and a missing program stay apart.
TEST(SupportRun, AProgramThatHangsIsKilledAfterItsTimeout) {
    RunOptions options;
    options.timeoutSeconds = 0.2;
    EXPECT_EQ(test_support::run({"/bin/sleep", "30"}, options).status, -1);
    EXPECT_EQ(test_support::run({"/nonexistent/program"}).status, 127);
}

// ${SUPPORT_TEST_GONE-unset} prints "unset" only when the variable is absent, so a nullopt entry
// must remove it from the child's environment, not just empty it.
TEST(SupportRun, EnvironmentChangesReachOnlyTheChild) {
    ::setenv("SUPPORT_TEST_KEPT", "kept", 1);
    ::setenv("SUPPORT_TEST_GONE", "here", 1);
    RunOptions options;
    options.environment["SUPPORT_TEST_SET"] = "set";
    options.environment["SUPPORT_TEST_GONE"] = std::nullopt;
    test_support::Run done = test_support::run(
        {"/bin/sh", "-c", "echo \"$SUPPORT_TEST_KEPT,$SUPPORT_TEST_SET,${SUPPORT_TEST_GONE-unset}\""},
        options);
    EXPECT_EQ(done.out, "kept,set,unset\n");
    // The parent still has GONE and still lacks SET afterwards, which shows both changes were made
    // for the child alone.
    EXPECT_STREQ(std::getenv("SUPPORT_TEST_GONE"), "here");
    EXPECT_EQ(std::getenv("SUPPORT_TEST_SET"), nullptr);
}

// A value set before the root exists must be the one put back when the root is destroyed.
TEST(SupportTempRoot, LeavesNoFolderNoRootAndNoVariableBehind) {
    ::setenv("TOGGLEPANE_ROOT", "/before", 1);
    std::string top;
    {
        test_support::TempRoot root(
            test_support::RootOptions::laidOut(test_support::Layout::Tools).exportedToo());
        top = root.top();
        EXPECT_EQ(foundation::Device::shared().root(), root.path());
        EXPECT_STREQ(std::getenv("TOGGLEPANE_ROOT"), root.path().c_str());
        EXPECT_TRUE(root.exists("/usr/bin/killall"));
        root.write("/var/log/commands.log", "one\ntwo\n");
        EXPECT_EQ(root.commandLines(), (std::vector<std::string>{"one", "two"}));
        // A folder whose permissions are all cleared is left inside the root, so the removal at
        // the end cannot rely on the modes it finds.
        std::filesystem::create_directories(root.real("/locked/in"));
        std::filesystem::permissions(root.real("/locked"), std::filesystem::perms::none);
    }
    // Once the scope ends, top() is gone, the variable holds "/before" again and the device no
    // longer points at the old root.
    EXPECT_FALSE(std::filesystem::exists(top));
    EXPECT_STREQ(std::getenv("TOGGLEPANE_ROOT"), "/before");
    EXPECT_NE(foundation::Device::shared().root(), top + "/root");
    ::unsetenv("TOGGLEPANE_ROOT");
}

}  // namespace
