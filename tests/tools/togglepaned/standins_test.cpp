// The stand-in commands stay inside their device root and keep the state the daemon's queries read.
#include <gtest/gtest.h>

#include "support/run.h"
#include "support/temp_root.h"

namespace {

using test_support::Layout;
using test_support::TempRoot;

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
    EXPECT_EQ(root.read("/var/run/launchd/loaded"), "no-label\n");
    EXPECT_EQ(root.commandLines(), (std::vector<std::string>{
                                       "launchctl load -w /Library/LaunchDaemons/com.openssh.sshd.plist",
                                       "launchctl load /Library/LaunchDaemons/no-label.plist",
                                       "launchctl list",
                                       "launchctl unload /Library/LaunchDaemons/com.openssh.sshd.plist",
                                       "launchctl list",
                                       "launchctl load /Library/../../../etc/passwd",
                                   }));
}

}  // namespace
