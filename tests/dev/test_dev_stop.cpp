// `./dev stop` on a working root: for each background program, what really happened to it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run.h"
#include "support/temp_root.h"

namespace dev_test {
namespace {

// Each test gets a fresh root laid out with the tools. Pid files live in the root's /var/run, and
// stop runs ./dev from the source tree with TOGGLEPANE_WORK_ROOT set to that root.
class DevStop : public ::testing::Test {
  protected:
    void writePid(const std::string& name, pid_t pid) const {
        std::filesystem::create_directories(root.real("/var/run"));
        // The pid file holds the pid followed by a newline.
        std::ofstream(root.real("/var/run/" + name + ".pid")) << pid << "\n";
    }
    bool hasPidFile(const std::string& name) const {
        return std::filesystem::exists(root.real("/var/run/" + name + ".pid"));
    }
    test_support::Run stop() const {
        test_support::RunOptions options;
        options.environment["TOGGLEPANE_WORK_ROOT"] = root.path();
        return test_support::run({test_support::sourceDir() + "/dev", "stop"}, options);
    }
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::Tools)};
};

// The daemon is this test's child and is not reaped while `./dev stop` looks: as when the shell that
// started it became the home screen. Ended but unreaped is ended.
TEST_F(DevStop, ADaemonThatEndsIsReportedStoppedEvenBeforeItsParentReapsIt) {
    test_support::Child daemon =
        test_support::Child::start({test_support::toolProgram("togglepaned"), "--root", root.path()});
    ASSERT_GT(daemon.pid(), 0);
    writePid("togglepaned", daemon.pid());
    const test_support::Run run = stop();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("stopped togglepaned (pid " + std::to_string(daemon.pid()) + ")"),
              std::string::npos)
        << run.err;
    // No makerserver pid file is written, so it must be reported as not running.
    EXPECT_NE(run.err.find("makerserver was not running"), std::string::npos) << run.err;
    EXPECT_FALSE(hasPidFile("togglepaned"));
}

TEST_F(DevStop, APidFileNamingAnotherProgramIsStaleAndThatProgramIsLeftAlone) {
    // The test runner's own pid: a live process that is not togglepaned. It is expected to be
    // reported stale with its pid file removed, while the runner keeps running.
    writePid("togglepaned", ::getpid());
    const test_support::Run run = stop();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("togglepaned was not running (its pid file was stale)"), std::string::npos)
        << run.err;
    EXPECT_FALSE(hasPidFile("togglepaned"));
}

TEST_F(DevStop, AProgramThatIgnoresTheRequestIsReportedLeftRunningAndFails) {
    const std::string program = root.real("/usr/bin/togglepaned");
    // The script ignores TERM and prints "ready" only after the trap is set. Waiting for that line
    // keeps stop from sending its request before the trap exists.
    std::ofstream(program) << "#!/bin/sh\ntrap '' TERM\necho ready\nwhile :; do sleep 1; done\n";
    ::chmod(program.c_str(), 0755);
    test_support::Child stubborn = test_support::Child::start({program});
    ASSERT_TRUE(test_support::waitUntil([&] { return stubborn.outputSoFar() == "ready\n"; }));
    writePid("togglepaned", stubborn.pid());
    const test_support::Run run = stop();
    // A program left running makes stop exit 1 and keeps its pid file.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(
        run.err.find("togglepaned (pid " + std::to_string(stubborn.pid()) + ") did not end; left running"),
        std::string::npos)
        << run.err;
    EXPECT_TRUE(hasPidFile("togglepaned"));
}

}  // namespace
}  // namespace dev_test
