#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/files.h"
#include "foundation/shell.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace shell = foundation::shell;
using test_support::slurp;
using test_support::TempRoot;

namespace {

TEST(ShellMapping, AbsolutePathWordsGoUnderTheRoot) {
    TempRoot root;
    const std::string r = root.path();
    EXPECT_EQ(shell::mapDevicePaths("rm -rf /tmp/*"), "rm -rf " + r + "/tmp/*");
    EXPECT_EQ(shell::mapDevicePaths("/usr/bin/respring"), r + "/usr/bin/respring");
    EXPECT_EQ(shell::mapDevicePaths("chown -R mobile:mobile /var/mobile/Documents"),
              "chown -R mobile:mobile " + r + "/var/mobile/Documents");
    EXPECT_EQ(shell::mapDevicePaths("cat /etc/hosts|grep x>/tmp/out;ls /"),
              "cat " + r + "/etc/hosts|grep x>" + r + "/tmp/out;ls " + r + "/");
    EXPECT_EQ(shell::mapDevicePaths("echo $(cat /etc/hosts)"), "echo $(cat " + r + "/etc/hosts)");
}

TEST(ShellMapping, QuotedPathsMappedDevicesAndInnerSlashesLeftAlone) {
    TempRoot root;
    const std::string r = root.path();
    EXPECT_EQ(shell::mapDevicePaths("rm '/tmp/a b' \"/etc/x y\""),
              "rm '" + r + "/tmp/a b' \"" + r + "/etc/x y\"");
    EXPECT_EQ(shell::mapDevicePaths("sh -c 'rm /tmp/x'"), "sh -c 'rm " + r + "/tmp/x'");
    EXPECT_EQ(shell::mapDevicePaths("ls > /dev/null 2>/dev/null"), "ls > /dev/null 2>/dev/null");
    EXPECT_EQ(shell::mapDevicePaths("tool --file=/x a/b \\/c"), "tool --file=/x a/b \\/c");
    EXPECT_EQ(shell::mapDevicePaths("/device/x"), r + "/device/x");  // only /dev itself is special
    // A path already inside the root is not mapped twice.
    EXPECT_EQ(shell::mapDevicePaths("ls " + r + "/tmp"), "ls " + r + "/tmp");
}

TEST(ShellMapping, RootWithAwkwardCharactersStaysLiteral) {
    TempRoot base;
    std::string awkward = base.path() + "/my root's $(x)";
    std::filesystem::create_directories(awkward + "/tmp");
    foundation::ScopedRoot awkwardRoot(awkward);
    ASSERT_EQ(shell::run("echo hi > /tmp/out; echo '/tmp/q' \"/tmp/d\" >> /tmp/out"), 0);
    EXPECT_EQ(slurp(awkward + "/tmp/out"), "hi\n" + awkward + "/tmp/q " + awkward + "/tmp/d\n");
}

TEST(ShellRun, CommandNamingTmpTouchesOnlyTheRootsTmp) {
    TempRoot root;
    std::filesystem::create_directories(root.real("/tmp"));
    std::string unique = "/tmp/togglepane-shell-test-" + std::to_string(getpid());
    ASSERT_EQ(shell::run("touch " + unique), 0);
    EXPECT_TRUE(std::filesystem::exists(root.real(unique)));
    EXPECT_FALSE(std::filesystem::exists(unique));
    ASSERT_EQ(shell::run("rm -rf /tmp/*"), 0);
    EXPECT_FALSE(std::filesystem::exists(root.real(unique)));
    EXPECT_TRUE(std::filesystem::exists(root.real("/tmp")));
}

TEST(ShellRun, ExitStatusNotFoundAndEnvironment) {
    TempRoot root;
    EXPECT_EQ(shell::run("exit 3"), 3);
    EXPECT_EQ(shell::run("no-such-command-anywhere 2>/dev/null"), 127);
    // Stand-in commands in the root come first on PATH and see the root.
    root.write("/usr/bin/uicache",
               "#!/bin/sh\necho \"uicache $TOGGLEPANE_ROOT\" > \"$TOGGLEPANE_ROOT/tmp/ran\"\n");
    chmod(root.real("/usr/bin/uicache").c_str(), 0755);
    std::filesystem::create_directories(root.real("/tmp"));
    ASSERT_EQ(shell::run("uicache"), 0);
    EXPECT_EQ(slurp(root.real("/tmp/ran")), "uicache " + root.path() + "\n");
}

TEST(ShellRun, UserSwitchIsRecordedBeforeTheCommand) {
    TempRoot root;
    ASSERT_EQ(shell::run("true", 501), 0);
    shell::recordCommand("chown -R mobile:mobile /var/mobile/Documents");
    ASSERT_EQ(shell::run("true", 0), 0);
    EXPECT_EQ(slurp(root.real("/var/log/commands.log")),
              "uid 501\nchown -R mobile:mobile /var/mobile/Documents\nuid 0\n");
}

TEST(ShellQuote, OneWordWhateverItHolds) {
    TempRoot root;
    std::filesystem::create_directories(root.real("/tmp"));
    for (std::string name : {"a b;touch x", "it's", "$(touch y)", "`touch z`", "", "\"q\"\\", "new\nline"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(shell::run("printf %s " + shell::quote(name) + " > /tmp/word"), 0);
        EXPECT_EQ(slurp(root.real("/tmp/word")), name);
    }
    // Nothing the names spell was run, in the root or in the working directory.
    for (const char* stray : {"x", "y", "z"}) {
        EXPECT_FALSE(std::filesystem::exists(stray));
        EXPECT_FALSE(std::filesystem::exists(root.real(std::string("/tmp/") + stray)));
    }
}

}  // namespace
