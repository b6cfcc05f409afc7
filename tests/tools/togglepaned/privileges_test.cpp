// togglepaned under a root other than "/" keeps no more rights than the root folder's owner has: anyone may
// post the notifications that make it run commands.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "foundation/notify.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOwner = 65534;  // "nobody": an unprivileged user every system has
constexpr gid_t kOwnerGroup = 65534;

// "Uid", "Gid" and "Groups" of /proc/PID/status, as written there.
std::map<std::string, std::string> idsOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::map<std::string, std::string> ids;
    for (std::string line; std::getline(status, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        if (key != "Uid" && key != "Gid" && key != "Groups") continue;
        std::istringstream values(line.substr(colon + 1));
        std::string value, joined;
        while (values >> value) joined += (joined.empty() ? "" : " ") + value;
        ids[key] = joined;
    }
    return ids;
}

}  // namespace

TEST(TogglepanedPrivileges, UnderAFolderRootItRunsAsTheRootFoldersOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can start it as root and see it change to another user";
    test_support::TempRoot root(test_support::RootOptions::laidOut(test_support::Layout::Tools));
    root.installTool("togglepaned");
    root.installTool("respring");
    for (const auto& entry : fs::recursive_directory_iterator(root.path()))
        ASSERT_EQ(::lchown(entry.path().c_str(), kOwner, kOwnerGroup), 0) << entry.path();
    ASSERT_EQ(::chown(root.path().c_str(), kOwner, kOwnerGroup), 0);

    test_support::RunOptions options;
    options.errorsToOutput = true;
    auto daemon =
        test_support::Child::start({root.real("/usr/bin/togglepaned"), "--root", root.path()}, options);
    ASSERT_GT(daemon.pid(), 0);
    // Answering a request shows it is past its start-up, and that it works as the owner.
    const bool answered = test_support::waitUntil([&] {
        foundation::ignore(
            foundation::notifyPost("com.togglepane.enableedge"));  // not heard yet: asked again
        return test_support::waitUntil([&] { return root.commandLog().find("edge on") != std::string::npos; },
                                       0.2);
    });
    const std::map<std::string, std::string> ids = idsOf(daemon.pid());
    const std::string output = daemon.stop(SIGTERM).out;
    ASSERT_TRUE(answered) << output;
    EXPECT_EQ(ids.at("Uid"), "65534 65534 65534 65534");
    EXPECT_EQ(ids.at("Gid"), "65534 65534 65534 65534");
    EXPECT_EQ(ids.at("Groups"), "65534");
}
