// togglepaned started as the service manager would, on a throw-away root, answering posted notifications.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "foundation/files.h"
#include "foundation/notify.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using test_support::linesOf;
using test_support::slurp;
using test_support::waitUntil;
using Lines = std::vector<std::string>;

constexpr const char* kCommands = "/var/mobile/Library/Togglepane/Commands";
constexpr const char* kSSHJob = "/Library/LaunchDaemons/com.openssh.sshd.plist";
constexpr const char* kSSHQuery = "launchctl list | grep com.openssh.sshd > /dev/null";
// What a test posts after its request, and the line the daemon logs for it: posts from one process reach the
// daemon in order, so once this line is in the log, everything posted before it has been handled whole.
constexpr const char* kMarker = "com.togglepane.disableedge";
constexpr const char* kMarkerLine = "edge off";

// A command file that records its own name in the command log.
std::string commandScript(const std::string& tag) {
    return "#!/bin/sh\nprintf '%s\\n' 'ran " + tag + "' >> \"$TOGGLEPANE_ROOT/var/log/commands.log\"\n";
}

class TogglepanedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_.installTool("togglepaned");
        root_.installTool("respring");
        root_.setSystemVersion("5.1.1");
        root_.write(kSSHJob,
                    "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n<key>Label</key>\n"
                    "<string>com.openssh.sshd</string>\n</dict></plist>\n");
        root_.write("/System/Library/LaunchDaemons/com.apple.SpringBoard.plist", "");
        root_.write(std::string(kCommands) + "/com.togglepane.cmd.clearcache", commandScript("clearcache"),
                    fs::perms(0755));
        root_.write(std::string(kCommands) + "/a b;touch x", commandScript("a b;touch x"), fs::perms(0755));
        root_.write(std::string(kCommands) + "/q'uote $(touch y)", commandScript("quote"), fs::perms(0755));
        scratch_ = fs::path(root_.top()) / "cwd";
        fs::create_directories(scratch_);
        test_support::RunOptions options;
        options.errorsToOutput = true;
        options.workingDirectory = scratch_;
        daemon_.emplace(test_support::Child::start(
            {root_.real("/usr/bin/togglepaned"), "--root", root_.path(), "--verbose"}, options));
        ASSERT_GT(daemon_->pid(), 0);
        // Registrations all come before the run loop starts: once a fixed request is answered, every
        // request is. Posts made before that are simply not heard, so keep asking.
        ASSERT_TRUE(waitUntil([&] {
            foundation::ignore(
                foundation::notifyPost("com.togglepane.enableedge"));  // not heard yet: asked again
            return waitUntil([&] { return contains(root_.commandLines(), "edge on"); }, 0.2);
        }));
        // Probes heard late are handled before the marker posted after them.
        ASSERT_TRUE(foundation::notifyPost(kMarker).ok());
        ASSERT_TRUE(waitUntil([&] { return contains(root_.commandLines(), kMarkerLine); }));
        baseline_ = root_.commandLines().size();
    }
    void TearDown() override {
        if (daemon_) daemon_->stop(SIGTERM);
    }

    static bool contains(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The command-log lines written since the daemon was ready.
    Lines newLines() const {
        Lines all = root_.commandLines();
        return Lines(all.begin() + std::min(baseline_, all.size()), all.end());
    }
    // Posts `name` and waits until the daemon has written `count` new lines; returns every line it wrote for
    // `name` (a line beyond the expected ones too: the marker posted next shows when it has finished) and
    // moves on.
    Lines post(const std::string& name, size_t count, double seconds = 10) {
        EXPECT_TRUE(foundation::notifyPost(name).ok());
        waitUntil([&] { return newLines().size() >= count; }, seconds);
        EXPECT_TRUE(foundation::notifyPost(kMarker).ok());
        EXPECT_TRUE(waitUntil([&] {
            Lines lines = newLines();
            return lines.size() > count && lines.back() == kMarkerLine;
        }));
        Lines lines = newLines();
        baseline_ += lines.size();
        if (!lines.empty() && lines.back() == kMarkerLine) lines.pop_back();
        return lines;
    }
    Lines daemonOutput() const { return linesOf(daemon_->outputSoFar()); }

    test_support::TempRoot root_{test_support::RootOptions::laidOut(test_support::Layout::Tools)};
    fs::path scratch_;
    std::optional<test_support::Child> daemon_;
    size_t baseline_ = 0;
};

TEST_F(TogglepanedTest, WifiAndEdgeRunTheirSequences) {
    EXPECT_EQ(post("com.togglepane.enablewifi", 3),
              (Lines{"ifconfig en0 up", "ifconfig en0 down", "ifconfig en0 up"}));
    // Already up: the same sequence again.
    EXPECT_EQ(post("com.togglepane.enablewifi", 3),
              (Lines{"ifconfig en0 up", "ifconfig en0 down", "ifconfig en0 up"}));
    EXPECT_EQ(post("com.togglepane.disablewifi", 3),
              (Lines{"ifconfig en0 down", "ifconfig en0 up", "ifconfig en0 down"}));
    EXPECT_EQ(post("com.togglepane.enableedge", 1), Lines{"edge on"});
    EXPECT_EQ(post("com.togglepane.disableedge", 1), Lines{"edge off"});
    // Verbose, the daemon says which request it handled and what it ran for it.
    EXPECT_TRUE(waitUntil([&] { return contains(daemonOutput(), "Ran edge off"); }));
    EXPECT_TRUE(contains(daemonOutput(), "Handling com.togglepane.disableedge"));
}

TEST_F(TogglepanedTest, SSHRequestsKeepTheMarkerFile) {
    // The marker changes once the command has finished, a moment after its line is in the log.
    auto markerIs = [&](bool present) {
        return waitUntil([&] { return root_.exists("/tmp/sshoff") == present; });
    };
    root_.write("/tmp/sshoff", "");
    EXPECT_EQ(post("com.togglepane.enablessh", 1), Lines{"launchctl load -w " + std::string(kSSHJob)});
    EXPECT_TRUE(markerIs(false));
    EXPECT_EQ(post("com.togglepane.getsshstate", 1), Lines{kSSHQuery});
    EXPECT_TRUE(markerIs(false)) << "loaded: SSH is on";

    EXPECT_EQ(post("com.togglepane.disablessh", 1), Lines{"launchctl unload " + std::string(kSSHJob)});
    ASSERT_TRUE(markerIs(true));
    EXPECT_EQ(root_.read("/tmp/sshoff"), "");
    fs::remove(root_.real("/tmp/sshoff"));
    EXPECT_EQ(post("com.togglepane.getsshstate", 1), Lines{kSSHQuery});
    EXPECT_TRUE(markerIs(true)) << "not loaded: SSH is off";
}

// "/tmp" is open to every user on a device; the daemon runs as root. What it finds planted at "/tmp/sshoff"
// is replaced by a file of its own, never written through or reused.
TEST_F(TogglepanedTest, TheMarkerFileNeverFollowsOrReusesWhatWasPlanted) {
    const fs::path victim = fs::path(root_.top()) / "victim";
    std::ofstream(victim) << "precious";
    root_.write("/var/mobile/mine", "mine too");
    fs::create_symlink(victim, root_.real("/tmp/sshoff"));
    auto markerIsAFile = [&] {
        return waitUntil([&] {
            return !fs::is_symlink(root_.real("/tmp/sshoff")) &&
                   fs::is_regular_file(root_.real("/tmp/sshoff"));
        });
    };
    EXPECT_EQ(post("com.togglepane.disablessh", 1), Lines{"launchctl unload " + std::string(kSSHJob)});
    EXPECT_TRUE(markerIsAFile());
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_EQ(root_.read("/tmp/sshoff"), "");

    // While SSH is off, asking for its state makes the marker again: through a link that climbs out, and
    // through one to a file inside the root.
    for (const fs::path& target : {fs::path("../../victim"), fs::path("/var/mobile/mine")}) {
        SCOPED_TRACE(target);
        fs::remove(root_.real("/tmp/sshoff"));
        fs::create_symlink(target, root_.real("/tmp/sshoff"));
        EXPECT_EQ(post("com.togglepane.getsshstate", 1), Lines{kSSHQuery});
        EXPECT_TRUE(markerIsAFile());
    }
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_EQ(root_.read("/var/mobile/mine"), "mine too");

    // Someone else's file there, open to all: replaced by the daemon's own, with its own mode.
    fs::remove(root_.real("/tmp/sshoff"));
    root_.write("/tmp/sshoff", "planted", fs::perms(0666));
    EXPECT_EQ(post("com.togglepane.disablessh", 1), Lines{"launchctl unload " + std::string(kSSHJob)});
    EXPECT_TRUE(waitUntil([&] { return root_.read("/tmp/sshoff").empty(); }));
    EXPECT_EQ(fs::status(root_.real("/tmp/sshoff")).permissions(), fs::perms(0644));
}

TEST_F(TogglepanedTest, RespringAndRestartSpringboard) {
    // The respring tool of the root, found by its bare name; this root is at 5.1.1.
    EXPECT_EQ(post("com.togglepane.respring", 4),
              (Lines{"respring", "uid 501", "uicache", "killall SpringBoard"}));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(post("com.togglepane.restartspringboard", 2),
              (Lines{"launchctl unload /System/Library/LaunchDaemons/com.apple.SpringBoard.plist",
                     "launchctl load -w /System/Library/LaunchDaemons/com.apple.SpringBoard.plist"}));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(TogglepanedTest, CommandFilesRunOnlyThemselves) {
    Lines registering;
    for (const std::string& line : daemonOutput()) {
        if (line.rfind("Registering command ", 0) == 0) registering.push_back(line);
    }
    Lines expected;
    for (const std::string& name : foundation::files::listForShowing(kCommands))
        expected.push_back("Registering command " + name);
    EXPECT_EQ(registering, expected) << "once each, in listing order";

    // Each recorded by its text form, the name one word however it is spelt, then run.
    const std::string folder = std::string(kCommands) + "/";
    EXPECT_EQ(post("a b;touch x", 2), (Lines{"'" + folder + "a b;touch x'", "ran a b;touch x"}));
    EXPECT_EQ(post("q'uote $(touch y)", 2), (Lines{"'" + folder + "q'\\''uote $(touch y)'", "ran quote"}));
    EXPECT_EQ(post("com.togglepane.cmd.clearcache", 2),
              (Lines{folder + "com.togglepane.cmd.clearcache", "ran clearcache"}));
    EXPECT_FALSE(fs::exists(scratch_ / "x"));
    EXPECT_FALSE(fs::exists(scratch_ / "y"));
    Lines output = daemonOutput();
    EXPECT_TRUE(contains(output, "Running command a b;touch x"));
    EXPECT_TRUE(contains(output, "Running command q'uote $(touch y)"));
}

TEST_F(TogglepanedTest, UnknownNamesAndLateCommandFilesDoNothing) {
    root_.write(std::string(kCommands) + "/com.togglepane.cmd.late", commandScript("late"), fs::perms(0755));
    EXPECT_TRUE(foundation::notifyPost("com.togglepane.cmd.late").ok());
    EXPECT_TRUE(foundation::notifyPost("com.togglepane.nothing").ok());
    // Posts from one process reach the daemon in order: had either name been registered, its command would
    // have run before this answer.
    EXPECT_EQ(post("com.togglepane.disableedge", 1), Lines{"edge off"});
    // Verbose, the daemon says which request it handled and what it ran for it.
    EXPECT_TRUE(waitUntil([&] { return contains(daemonOutput(), "Ran edge off"); }));
    EXPECT_TRUE(contains(daemonOutput(), "Handling com.togglepane.disableedge"));
}

}  // namespace
