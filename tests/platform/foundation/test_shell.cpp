// Commands named by operation and arguments: their text form for "--root /" and the log, and what they do
// natively under any other root, where no link leads them out of it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/log.h"
#include "foundation/shell.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using foundation::ErrorCode;
using foundation::shell::Command;
using test_support::TempRoot;

// Returns 0 when lstat fails, so a missing path matches no expected mode; lstat gives a link's own
// mode, not its target's.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Each factory's text is the exact line a device shell runs; the tests below check that this same
// text is recorded when the command is carried out under a root.
TEST(CommandText, IsTheCommandLineAsADeviceShellIsGivenIt) {
    EXPECT_EQ(Command::removeEntries("/tmp").text(), "rm -rf /tmp/*");
    EXPECT_EQ(Command::removeAll("/var/mobile/Documents/admob").text(), "rm -rf /var/mobile/Documents/admob");
    EXPECT_EQ(Command::chownToMobile("/var/mobile/Documents").text(),
              "chown -R mobile:mobile /var/mobile/Documents");
    EXPECT_EQ(Command::chmod(0777, "/var/mobile/Library/Togglepane").text(),
              "chmod 777 /var/mobile/Library/Togglepane");
    EXPECT_EQ(Command::uicache().text(), "uicache");
    EXPECT_EQ(Command::killall("backboardd").text(), "killall backboardd");
    EXPECT_EQ(Command::launchctlLoad("/Library/LaunchDaemons/com.openssh.sshd.plist").text(),
              "launchctl load -w /Library/LaunchDaemons/com.openssh.sshd.plist");
    EXPECT_EQ(Command::launchctlUnload("/System/Library/LaunchDaemons/com.apple.SpringBoard.plist").text(),
              "launchctl unload /System/Library/LaunchDaemons/com.apple.SpringBoard.plist");
    EXPECT_EQ(Command::launchctlListed("com.openssh.sshd").text(),
              "launchctl list | grep com.openssh.sshd > /dev/null");
    EXPECT_EQ(Command::ifconfig("en0", false).text(), "ifconfig en0 down");
    EXPECT_EQ(Command::edge(true).text(), "edge on");
    EXPECT_EQ(Command::program("/usr/bin/respring").text(), "/usr/bin/respring");
    EXPECT_EQ(Command::programOnPath("respring").text(), "respring");
    // A command file's name stays one word, whatever it holds.
    EXPECT_EQ(Command::program("/var/mobile/Library/Togglepane/Commands/a b;$(x)'").text(),
              "'/var/mobile/Library/Togglepane/Commands/a b;$(x)'\\'''");
}

TEST(CommandsInARoot, AreCarriedOutInTheRootAndRecordedByTheirText) {
    TempRoot root;
    root.write("/tmp/a", "x");
    root.write("/tmp/dir/b", "x");
    root.write("/tmp/.hidden", "x");
    root.write("/var/mobile/Documents/admob/cache", "x");
    root.makeDirectories("/var/mobile/Library/Togglepane");
    // Under a TempRoot each command is carried out natively inside the root.
    ASSERT_TRUE(foundation::shell::run(Command::removeEntries("/tmp")));
    ASSERT_TRUE(foundation::shell::run(Command::removeAll("/var/mobile/Documents/admob")));
    // Removing a path that does not exist still succeeds, as rm -rf does.
    ASSERT_TRUE(foundation::shell::run(Command::removeAll("/var/mobile/Documents/missing")));
    ASSERT_TRUE(foundation::shell::run(Command::chmod(0777, "/var/mobile/Library/Togglepane")));
    // The second argument is the user id to run as; it is recorded as a "uid 0" line ahead of the
    // command.
    ASSERT_TRUE(foundation::shell::run(Command::chownToMobile("/var/mobile/Documents"), 0));
    // A failing command is still recorded, as the last expected line shows.
    EXPECT_FALSE(foundation::shell::run(Command::chownToMobile("/var/mobile/Nowhere")));

    EXPECT_EQ(fs::directory_iterator(root.real("/tmp"))->path().filename(), ".hidden");  // as "*" picks
    EXPECT_FALSE(root.exists("/var/mobile/Documents/admob"));
    EXPECT_EQ(modeOf(root.real("/var/mobile/Library/Togglepane")), 0777u);
    EXPECT_EQ(
        root.commandLines(),
        (std::vector<std::string>{
            "rm -rf /tmp/*", "rm -rf /var/mobile/Documents/admob", "rm -rf /var/mobile/Documents/missing",
            "chmod 777 /var/mobile/Library/Togglepane", "uid 0",
            "chown -R mobile:mobile /var/mobile/Documents", "chown -R mobile:mobile /var/mobile/Nowhere"}));
}

TEST(CommandsInARoot, AnythingOutsideTheSetIsRefusedAndLogged) {
    TempRoot root;
    root.makeDirectories("/tmp");
    std::vector<std::string> lines;
    foundation::setLogCapture([&](const std::string& line) { lines.push_back(line); });
    // other builds a command from raw words; under a root it is refused before anything runs.
    foundation::Result<void> ran = foundation::shell::run(Command::other({"touch", "/tmp/x"}));
    foundation::setLogCapture({});
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().code, ErrorCode::Refused);
    EXPECT_FALSE(root.exists("/tmp/x"));
    // A refused command is only logged, never written to the commands log.
    EXPECT_FALSE(root.exists("/var/log/commands.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "shell: refusing touch /tmp/x: not a command this system carries out under a device root");
}

// No link is followed at any step: one on the way stops the command, one at the end is acted on itself.
TEST(CommandsInARoot, NeverFollowALink) {
    // besideOutside gives the root a neighbouring folder holding keep.txt; outsidePrint snapshots
    // it so any change made through a link shows at the end.
    TempRoot root(test_support::RootOptions().besideOutside());
    const std::string outside = root.outside();
    const auto before = root.outsidePrint();
    fs::create_directories(root.real("/var/mobile"));
    fs::create_directory_symlink(outside, root.real("/tmp"));
    fs::create_directory_symlink(outside, root.real("/var/mobile/Documents"));
    fs::create_directories(root.real("/var/mobile/Library"));
    fs::create_directory_symlink(outside, root.real("/var/mobile/Library/Togglepane"));
    fs::create_directories(root.real("/var/mobile/Media"));
    fs::create_symlink(outside + "/keep.txt", root.real("/var/mobile/Media/file"));
    // A hard link may be a file from outside the root: its owner and mode are left alone.
    fs::create_hard_link(outside + "/keep.txt", root.real("/var/mobile/Media/hard"));

    // Each command reaches outside through a link partway along its path, or targets a hard link,
    // and every one must fail.
    for (const Command& command :
         {Command::removeEntries("/tmp"), Command::removeAll("/tmp/keep.txt"),
          Command::chmod(0777, "/var/mobile/Library/Togglepane"),
          Command::chmod(0777, "/var/mobile/Media/hard"),
          Command::chownToMobile("/var/mobile/Documents/keep.txt"), Command::program("/tmp/keep.txt")}) {
        SCOPED_TRACE(command.text());
        EXPECT_FALSE(foundation::shell::run(command));
    }
    // Documents is itself a link; chown acts on the link at the end of the path and succeeds
    // without touching the folder it names.
    ASSERT_TRUE(foundation::shell::run(Command::chownToMobile("/var/mobile/Documents")));
    ASSERT_TRUE(foundation::shell::run(Command::removeAll("/var/mobile/Media/file")));
    // symlink_status looks at the link itself, so this shows the link was removed rather than its
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root.real("/var/mobile/Media/file"))));
    // removeEntries through the /tmp link removed nothing, not even the link.
    EXPECT_TRUE(fs::is_symlink(root.real("/tmp")));
    EXPECT_EQ(root.outsidePrint(), before);
}

TEST(CommandsInARoot, ProgramsRunByTheirFileWithTheRootNamed) {
    TempRoot root;
    root.makeDirectories("/tmp");
    // The script writes TOGGLEPANE_ROOT and its own $0 into the root's tmp/ran, showing which root
    // the program was started under.
    root.write("/usr/bin/respring",
               "#!/bin/sh\necho \"ran $TOGGLEPANE_ROOT $0\" > \"$TOGGLEPANE_ROOT/tmp/ran\"\n",
               fs::perms(0755));
    root.write("/var/mobile/Library/Togglepane/Commands/fails", "#!/bin/sh\nexit 3\n", fs::perms(0755));
    ASSERT_TRUE(foundation::shell::run(Command::programOnPath("respring")));
    // rfind at position 0 is a starts-with check: the line must begin with "ran", the root path
    // and a space.
    EXPECT_EQ(root.read("/tmp/ran").rfind("ran " + root.path() + " ", 0), 0u) << root.read("/tmp/ran");
    fs::remove(root.real("/tmp/ran"));
    // Run as uid 501, which is recorded as "uid 501" before the program's line.
    ASSERT_TRUE(foundation::shell::run(Command::program("/usr/bin/respring"), 501));
    EXPECT_TRUE(root.exists("/tmp/ran"));

    foundation::Result<void> failed =
        foundation::shell::run(Command::program("/var/mobile/Library/Togglepane/Commands/fails"));
    ASSERT_FALSE(failed);
    // A nonzero exit becomes an error whose detail gives the status.
    EXPECT_EQ(failed.error().detail, "exit status 3");
    // A name not found on the path is NotFound, yet it is still recorded, as the last expected
    // line shows.
    EXPECT_EQ(foundation::shell::run(Command::programOnPath("nothing-here")).error().code,
              ErrorCode::NotFound);
    EXPECT_EQ(root.commandLines(),
              (std::vector<std::string>{"respring", "uid 501", "/usr/bin/respring",
                                        "/var/mobile/Library/Togglepane/Commands/fails", "nothing-here"}));
}

TEST(CommandsInARoot, TheLogIsNeverWrittenThroughALink) {
    TempRoot root(test_support::RootOptions().besideOutside());
    const auto before = root.outsidePrint();
    root.makeDirectories("/var/log");
    // The commands log is a link to a file outside the root; recording must not follow it.
    fs::create_symlink(root.outside() + "/keep.txt", root.real("/var/log/commands.log"));
    // Recording a line directly goes through the same log as the lines run records.
    foundation::shell::recordCommand("killall SpringBoard");
    EXPECT_TRUE(foundation::shell::run(Command::edge(true)));
    EXPECT_EQ(root.outsidePrint(), before);
    // The edge command still takes effect, by writing "on" to the root's /var/run/edge.
    EXPECT_EQ(root.read("/var/run/edge"), "on\n");
}

TEST(CommandsInARoot, AFifoAtTheLogHoldsNoCommand) {
    TempRoot root;
    root.makeDirectories("/var/log");
    // Opening a FIFO for writing blocks while no reader has it open, so run must finish without
    // writing its line into this FIFO.
    ASSERT_EQ(::mkfifo(root.real("/var/log/commands.log").c_str(), 0644), 0);
    EXPECT_TRUE(test_support::returnsWithoutAWriter(root.real("/var/log/commands.log"), [] {
        EXPECT_TRUE(foundation::shell::run(Command::edge(true)));
    }));
    EXPECT_EQ(root.read("/var/run/edge"), "on\n");
}

}  // namespace
