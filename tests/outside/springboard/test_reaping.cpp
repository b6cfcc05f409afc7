// The home screen program leaves no zombies: neither the application instances it opened nor the programs it
// inherited from the shell that became it (as `./dev run` leaves it the daemon).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run.h"
#include "support/temp_root.h"

namespace springboard_test {
namespace {

// Gone entirely: a zombie still has its /proc entry.
bool gone(pid_t pid) {
    return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

pid_t pidIn(const std::string& file) {
    pid_t pid = 0;
    test_support::waitUntil([&] {
        std::ifstream in(file);
        return bool(in >> pid) && pid > 0;
    });
    return pid;
}

class Reaping : public ::testing::Test {
  protected:
    std::string springboard() const { return test_support::buildDir() + "/outside/springboard/springboard"; }
    // A shell script at `devicePath` in the root, executable.
    std::string script(const std::string& devicePath, const std::string& body) const {
        const std::string file = root.real(devicePath);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << "#!/bin/sh\n" << body;
        ::chmod(file.c_str(), 0755);
        return file;
    }
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::Tools)};
};

TEST_F(Reaping, AnApplicationThatEndedLeavesNoZombie) {
    const std::string pidFile = root.real("/tmp/app.pid");
    const std::string app = script("/tmp/app", "echo $$ > " + pidFile + "\necho http://127.0.0.1:9/\n");
    test_support::Child board =
        test_support::Child::start({springboard(), "--root", root.path(), "--app", app, "--open-app"});
    const pid_t pid = pidIn(pidFile);
    ASSERT_GT(pid, 0) << board.outputSoFar();
    EXPECT_TRUE(test_support::waitUntil([&] { return gone(pid); })) << "the ended application is a zombie";
}

TEST_F(Reaping, AProgramItInheritedLeavesNoZombieWhenStopped) {
    const std::string pidFile = root.real("/tmp/daemon.pid");
    const std::string daemon = script("/tmp/daemon", "exec sleep 600\n");
    test_support::Child board = test_support::Child::start(
        {"/bin/sh", "-c", daemon + " & echo $! > " + pidFile + "; exec \"$0\" --root \"$1\"", springboard(),
         root.path()});
    const pid_t pid = pidIn(pidFile);
    ASSERT_GT(pid, 0) << board.outputSoFar();
    ASSERT_TRUE(
        test_support::waitUntil([&] { return board.outputSoFar().find("Open ") != std::string::npos; }));
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(test_support::waitUntil([&] { return gone(pid); })) << "the stopped program is a zombie";
}

}  // namespace
}  // namespace springboard_test
