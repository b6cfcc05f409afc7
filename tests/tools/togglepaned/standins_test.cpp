// The stand-in commands stay inside their device root and keep the state the daemon's queries read.
#include <gtest/gtest.h>

#include "tools/tool_root.h"

namespace {

using namespace tools_test;

// Runs a stand-in through sh with the given TOGGLEPANE_ROOT ("" leaves it unset); returns its exit status.
int standIn(const ToolRoot& root, const std::string& rootValue, const std::string& commandLine) {
    std::string env =
        rootValue.empty() ? "env -u TOGGLEPANE_ROOT " : "env TOGGLEPANE_ROOT='" + rootValue + "' ";
    int status =
        std::system((env + (root.root() / "usr/bin/").string() + commandLine + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandIns, RefuseToRunOutsideADeviceRoot) {
    ToolRoot root;
    for (const char* command : {"uicache", "killall SpringBoard", "chown -R mobile:mobile /", "edge on",
                                "ifconfig en0 up", "launchctl list"}) {
        EXPECT_EQ(standIn(root, "", command), 1) << command;
        EXPECT_EQ(standIn(root, "/", command), 1) << command;
    }
    EXPECT_FALSE(root.exists("/var/log/commands.log"));
}

TEST(StandIns, LaunchctlKnowsLoadedJobsByLabelAndStaysInTheRoot) {
    ToolRoot root;
    const std::string r = root.root().string();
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
    EXPECT_EQ(root.commandLog(), (std::vector<std::string>{
                                     "launchctl load -w /Library/LaunchDaemons/com.openssh.sshd.plist",
                                     "launchctl load /Library/LaunchDaemons/no-label.plist",
                                     "launchctl list",
                                     "launchctl unload /Library/LaunchDaemons/com.openssh.sshd.plist",
                                     "launchctl list",
                                     "launchctl load /Library/../../../etc/passwd",
                                 }));
}

}  // namespace
