// The stand-in commands stay inside their device root and keep the state the daemon's queries read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/run.h"
#include "support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using test_support::Layout;
using test_support::TempRoot;

// Runs the stand-in program itself, as a command file would, in the root; returns its exit status.
int direct(const TempRoot& root, const std::vector<std::string>& argv) {
    test_support::RunOptions options;
    options.environment["TOGGLEPANE_ROOT"] = root.path();
    std::vector<std::string> words = argv;
    words[0] = root.real("/usr/bin/" + argv[0]);
    return test_support::run(words, options).status;
}

// Runs a stand-in through sh with the given TOGGLEPANE_ROOT ("" leaves it unset); returns its exit status.
int standIn(const TempRoot& root, const std::string& rootValue, const std::string& commandLine) {
    test_support::RunOptions options;
    options.environment["TOGGLEPANE_ROOT"] = rootValue.empty() ? std::nullopt : std::optional(rootValue);
    return test_support::run({"/bin/sh", "-c", root.real("/usr/bin/") + commandLine}, options).status;
}

TEST(StandIns, RefuseToRunOutsideADeviceRoot) {
    TempRoot root(test_support::RootOptions::laidOut(Layout::Tools));
    for (const char* command : {"uicache", "killall SpringBoard", "chown -R mobile:mobile /", "edge on",
                                "ifconfig en0 up", "launchctl list"}) {
        EXPECT_EQ(standIn(root, "", command), 1) << command;
        EXPECT_EQ(standIn(root, "/", command), 1) << command;
    }
    EXPECT_FALSE(root.exists("/var/log/commands.log"));
}

TEST(StandIns, LaunchctlKnowsLoadedJobsByLabelAndStaysInTheRoot) {
    TempRoot root(test_support::RootOptions::laidOut(Layout::Tools));
    const std::string r = root.path();
    root.write("/Library/LaunchDaemons/com.openssh.sshd.plist",
               "<plist><dict>\n\t<key>Label</key>\n\t<string>com.openssh.sshd</string>\n</dict></plist>\n");
    root.write("/Library/LaunchDaemons/no-label.plist", "<plist><dict/></plist>\n");

    EXPECT_EQ(standIn(root, r, "launchctl load -w " + r + "/Library/LaunchDaemons/com.openssh.sshd.plist"),
              0);
    EXPECT_EQ(standIn(root, r, "launchctl load /Library/LaunchDaemons/no-label.plist"), 0);
    EXPECT_EQ(standIn(root, r, "launchctl list | grep -x '.*com.openssh.sshd' >/dev/null"), 0);
    EXPECT_EQ(root.read("/var/run/launchd/loaded"), "com.openssh.sshd\nno-label\n");
    EXPECT_EQ(standIn(root, r, "launchctl unload /Library/LaunchDaemons/com.openssh.sshd.plist"), 0);
    EXPECT_NE(standIn(root, r, "launchctl list | grep com.openssh.sshd >/dev/null"), 0);
    EXPECT_NE(standIn(root, r, "launchctl load /Library/../../../etc/passwd"), 0);
    root.write("/Library/LaunchDaemons/torn.plist", "<plist><dict><key>Lab");
    EXPECT_NE(standIn(root, r, "launchctl load /Library/LaunchDaemons/torn.plist"), 0) << "not a job";
    EXPECT_EQ(root.read("/var/run/launchd/loaded"), "no-label\n");
    EXPECT_EQ(root.commandLines(), (std::vector<std::string>{
                                       "launchctl load -w /Library/LaunchDaemons/com.openssh.sshd.plist",
                                       "launchctl load /Library/LaunchDaemons/no-label.plist",
                                       "launchctl list",
                                       "launchctl unload /Library/LaunchDaemons/com.openssh.sshd.plist",
                                       "launchctl list",
                                       "launchctl load /Library/../../../etc/passwd",
                                       "launchctl load /Library/LaunchDaemons/torn.plist",
                                   }));
}

// Every file a stand-in writes, with a link planted at it (or at its folder) that leads out of the root: the
// state lands in the root or nowhere, and what the link names is untouched.
TEST(StandIns, NeverWriteThroughAPlantedLink) {
    TempRoot root(test_support::RootOptions::laidOut(Layout::Tools).besideOutside());
    const std::string target = root.outside() + "/keep.txt";
    root.write("/Library/LaunchDaemons/com.openssh.sshd.plist",
               "<plist><dict><key>Label</key><string>com.openssh.sshd</string></dict></plist>\n");
    root.makeDirectories("/var/run/ifconfig");
    const auto before = root.outsidePrint();
    fs::create_symlink(target, root.real("/var/log/commands.log"));
    fs::create_symlink(target, root.real("/var/run/edge"));
    fs::create_symlink(target, root.real("/var/run/ifconfig/en0"));
    fs::create_directory_symlink(root.outside(), root.real("/var/run/launchd"));

    EXPECT_EQ(direct(root, {"edge", "on"}), 0);
    EXPECT_EQ(direct(root, {"ifconfig", "en0", "up"}), 0);
    EXPECT_NE(direct(root, {"launchctl", "load", "-w", "/Library/LaunchDaemons/com.openssh.sshd.plist"}), 0);
    EXPECT_EQ(root.outsidePrint(), before);
    EXPECT_EQ(root.read("/var/run/edge"), "on\n");
    EXPECT_EQ(root.read("/var/run/ifconfig/en0"), "up\n");
    EXPECT_TRUE(fs::is_symlink(root.real("/var/log/commands.log")));

    // The state file itself a link: replaced, not written through.
    fs::remove(root.real("/var/run/launchd"));
    root.makeDirectories("/var/run/launchd");
    fs::create_symlink(target, root.real("/var/run/launchd/loaded"));
    EXPECT_EQ(direct(root, {"launchctl", "load", "-w", "/Library/LaunchDaemons/com.openssh.sshd.plist"}), 0);
    EXPECT_EQ(root.read("/var/run/launchd/loaded"), "com.openssh.sshd\n");
    EXPECT_EQ(root.outsidePrint(), before);
}

// killall signals only the home screen of this root: a pid file naming another program (whose command line
// even mentions the home screen) leaves that program alone.
TEST(StandIns, KillallNeverSignalsAForeignProcess) {
    TempRoot root(test_support::RootOptions::laidOut(Layout::Tools));
    const std::string bait = root.top() + "/springboard";
    std::ofstream(bait) << "a file named like the home screen\n";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl("/usr/bin/tail", "tail", "-f", bait.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    root.write("/var/run/SpringBoard.pid", std::to_string(pid) + "\n");
    EXPECT_NE(direct(root, {"killall", "SpringBoard"}), 0);  // nothing was restarted, and it says so
    EXPECT_NE(direct(root, {"killall", "backboardd"}), 0);
    // A signal sent before this one would have decided how the process ends.
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
