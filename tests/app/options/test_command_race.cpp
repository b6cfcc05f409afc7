// The root-owned commands of the respring tool (6.x: "rm -rf /tmp/*") and of the permission repair (chown -R,
// chmod 777) while someone keeps swapping the folders they act on for links to a folder outside the root:
// round after round, nothing outside the root is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "options_fixture.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// Mode, size, owner and change time of everything under `top`: a chown or chmod that changes nothing
// visible still moves the change time.
std::map<std::string, std::string> printOf(const fs::path& top) {
    std::map<std::string, std::string> prints;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        struct stat st {};
        if (::lstat(entry.path().c_str(), &st) != 0) continue;
        prints[entry.path()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                               std::to_string(st.st_uid) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
                               std::to_string(st.st_ctim.tv_nsec);
    }
    struct stat st {};
    ::lstat(top.c_str(), &st);
    prints[top] = std::to_string(st.st_mode) + " " + std::to_string(st.st_ctim.tv_nsec);
    return prints;
}

// The long variant runs under a name of its own, so both can be listed side by side.
#ifndef RACE_SUITE
#define RACE_SUITE CommandRace
#endif
class RACE_SUITE : public OptionsScreenTest {};

TEST_F(RACE_SUITE, FoldersSwappedForOutsideLinksNeverLeadTheCommandsOut) {
    root.setSystemVersion("6.0");
    root.installTool("respring");
    const fs::path outside = fs::path(root.top()) / "outside-race";
    fs::create_directories(outside / "dir");
    std::ofstream(outside / "keep") << "outside the root";
    std::ofstream(outside / "dir/file") << "outside the root";
    fs::permissions(outside, fs::perms(0755));

    // Each folder has a twin that is a link to the outside folder; the two names are swapped atomically, so
    // at any moment the folder's name is either the real folder or the link.
    const std::vector<std::string> flipped = {"/tmp", "/var/mobile/Library/Togglepane",
                                              "/private/var/mobile/Documents"};
    std::vector<int> realFolders;
    for (const std::string& folder : flipped) {
        root.makeDirectories(folder);
        fs::create_directory_symlink(outside, root.real(folder + "-twin"));
        realFolders.push_back(::open(root.real(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    const auto before = printOf(outside);

    std::atomic<bool> done{false};
    std::thread flipper([&] {
        while (!done.load()) {
            for (const std::string& folder : flipped)
                ::renameat2(AT_FDCWD, root.real(folder).c_str(), AT_FDCWD,
                            root.real(folder + "-twin").c_str(), RENAME_EXCHANGE);
        }
    });
    auto view = moreView(false);
    for (int round = 0; round < RACE_ROUNDS; ++round) {
        // Something for the commands to act on in each real folder, made through its own descriptor.
        for (int folder : realFolders)
            ::close(::openat(folder, "stale", O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
        const test_support::Run respring =
            test_support::run({root.real("/usr/bin/respring"), "--root", root.path()});
        ASSERT_EQ(respring.status, 0) << respring.err;
        view->FixUserdirPermissions();
    }
    done = true;
    flipper.join();
    for (int folder : realFolders) ::close(folder);
    EXPECT_EQ(printOf(outside), before);
}

}  // namespace
