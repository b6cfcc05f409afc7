/*
 * Exercises foundation::files against a temporary device root. Each test first builds a
 * test_support::TempRoot, and device paths such as "/var/a" then land inside it, as the checks
 * through root.real() and root.path() show. The tests check four things: how reads, writes,
 * listing and removal behave; which error code a failed read reports, including as an unprivileged
 * child process; how modes are kept or applied; and that links and ".." never carry a removal or
 * creation outside the root.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "foundation/files.h"
#include "support/temp_root.h"

namespace files = foundation::files;

namespace {

// Returns the permission bits of a host path. A failing stat leaves the zero-initialised `st` as
// it is, so the mode then reads as 0.
mode_t modeOf(const std::string& real) {
    struct stat st {};
    ::stat(real.c_str(), &st);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits,
    // so results compare directly with values like 0644.
    return st.st_mode & 07777;
}

// The code files::read gives for `devicePath` to the unprivileged user "nobody" (root reads any file,
// whatever its mode): 100 when the read succeeds, 125 when the user could not be changed. The child reaches
// the root through the descriptor the shared device already holds, so only modes inside the root count.
int readCodeAsNobody(const std::string& devicePath) {
    files::isDirectory("/");  // opens the root's descriptor here, for the child to inherit
    pid_t child = ::fork();
    if (child == 0) {
        // Privileges are dropped only when running as root; otherwise the child reads as the
        // current user. The group is changed before the user because, once the user is no longer
        // root, setgid would be refused.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
        foundation::Result<std::string> read = files::read(devicePath);
        ::_exit(read ? 100 : static_cast<int>(read.error().code));
    }
    int status = 0;
    // waitpid is retried until it reports the child, so an interrupted wait does not lose the
    // status.
    while (::waitpid(child, &status, 0) < 0) {
    }
    // A child ended by a signal gives -1, which no exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Files, WriteReadListAndRemove) {
    test_support::TempRoot root;
    EXPECT_FALSE(files::exists("/var/a"));
    // A Result tests false when it holds an error.
    EXPECT_FALSE(files::read("/var/a"));
    EXPECT_FALSE(files::list("/var"));  // missing: an error, not an empty folder

    ASSERT_TRUE(files::mkdirs("/var/mobile/Library"));
    EXPECT_TRUE(files::isDirectory("/var/mobile/Library"));
    ASSERT_TRUE(files::writeAtomic("/var/mobile/Library/a", "one"));
    // Four bytes with a leading NUL check that content is written and read as bytes, not as a C
    // string.
    ASSERT_TRUE(files::writeAtomic("/var/mobile/Library/b", std::string("\0two", 4)));
    EXPECT_EQ(*files::read("/var/mobile/Library/a"), "one");
    EXPECT_EQ(*files::read("/var/mobile/Library/b"), std::string("\0two", 4));

    std::vector<std::string> names = files::list("/var/mobile/Library").value();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));  // no temporary files left behind

    ASSERT_TRUE(files::rename("/var/mobile/Library/a", "/var/mobile/Library/c"));
    EXPECT_FALSE(files::exists("/var/mobile/Library/a"));
    ASSERT_TRUE(files::remove("/var/mobile/Library/c"));
    // A second removal of the same path fails, because nothing is left to remove.
    EXPECT_FALSE(files::remove("/var/mobile/Library/c"));
    EXPECT_FALSE(files::remove("/var/mobile"));  // not empty
    // createEmpty on an existing file leaves it empty, as the following read shows.
    ASSERT_TRUE(files::createEmpty("/var/mobile/Library/b"));
    EXPECT_EQ(*files::read("/var/mobile/Library/b"), "");
}

TEST(Files, ReadSaysWhyItFailed) {
    test_support::TempRoot root;
    ASSERT_TRUE(files::mkdirs("/var/locked"));
    // Mode 0 denies the unprivileged reader; the folder below gets the same mode so it cannot be
    // searched.
    ASSERT_TRUE(files::writeAtomic("/var/secret", "s", 0));
    ASSERT_TRUE(files::writeAtomic("/var/open", "o", 0644));
    ASSERT_TRUE(files::chmod("/var/locked", 0));
    // Opening the root and the folder above it to 0755 leaves the modes inside the root as the
    // only thing that can deny the child.
    std::filesystem::permissions(root.top(), std::filesystem::perms(0755));
    std::filesystem::permissions(root.path(), std::filesystem::perms(0755));

    foundation::Result<std::string> missing = files::read("/var/none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, foundation::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().devicePath, "/var/none");
    foundation::Result<std::string> folder = files::read("/var");
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, foundation::ErrorCode::IO);
    // Reading a folder is reported as an IO error that carries EISDIR, not as NotFound.
    EXPECT_EQ(folder.error().sysErrno, EISDIR);

    EXPECT_EQ(readCodeAsNobody("/var/open"), 100);
    EXPECT_EQ(readCodeAsNobody("/var/none"), static_cast<int>(foundation::ErrorCode::NotFound));
    EXPECT_EQ(readCodeAsNobody("/var/secret"), static_cast<int>(foundation::ErrorCode::Permission));
    EXPECT_EQ(readCodeAsNobody("/var/locked/x"), static_cast<int>(foundation::ErrorCode::Permission));
    ASSERT_TRUE(files::chmod("/var/locked", 0755));  // so that any user can remove the root again
}

TEST(Files, WriteKeepsTheOldModeOrAppliesTheGivenOne) {
    test_support::TempRoot root;
    ASSERT_TRUE(files::writeAtomic("/f", "x"));
    // A new file written without a mode gets 0644.
    EXPECT_EQ(modeOf(root.real("/f")), 0644u);
    ASSERT_TRUE(files::chmod("/f", 0600));
    ASSERT_TRUE(files::writeAtomic("/f", "y"));
    // Rewriting an existing file without a mode keeps the mode it already had, 0600 here.
    EXPECT_EQ(modeOf(root.real("/f")), 0600u);
    ASSERT_TRUE(files::writeAtomic("/f", "z", 0666));
    // A mode passed in is applied as given, so 0666 comes back exactly.
    EXPECT_EQ(modeOf(root.real("/f")), 0666u);
    // A write under missing folders fails, and none of those folders is created.
    EXPECT_FALSE(files::writeAtomic("/missing/dir/f", "x"));
    EXPECT_FALSE(files::exists("/missing"));
}

TEST(Files, RemoveAllDoesNotFollowLinksOutOfTheTree) {
    test_support::TempRoot root;
    test_support::TempRoot outside;  // stands for something beyond the tree
    // The newest TempRoot, `outside`, is the current root at this point, so "/keep" lands there,
    // as the last check shows; `back` then points device paths at `root` again.
    ASSERT_TRUE(files::writeAtomic("/keep", "precious"));
    foundation::ScopedRoot back(root.path());

    ASSERT_TRUE(files::mkdirs("/tmp/deep/er"));
    ASSERT_TRUE(files::writeAtomic("/tmp/deep/er/file", "x"));
    // The link inside the tree names a folder outside it, and removeAll must unlink it without
    // entering the folder.
    ASSERT_EQ(::symlink(outside.path().c_str(), root.real("/tmp/deep/link").c_str()), 0);
    ASSERT_EQ(::symlink((outside.path() + "/keep").c_str(), root.real("/tmp/filelink").c_str()), 0);

    ASSERT_TRUE(files::removeAll("/tmp/deep"));
    ASSERT_TRUE(files::removeAll("/tmp/filelink"));
    EXPECT_FALSE(files::exists("/tmp/deep"));
    EXPECT_TRUE(files::isDirectory("/tmp"));
    EXPECT_TRUE(std::filesystem::exists(outside.path() + "/keep"));
    // Removing a path that does not exist counts as success.
    EXPECT_TRUE(files::removeAll("/tmp/never-there"));
    // The root itself is refused, and so is a path such as "/tmp/.." that comes down to it.
    EXPECT_FALSE(files::removeAll("/"));
    EXPECT_FALSE(files::removeAll("/tmp/.."));
}

TEST(Files, MkdirsCreatesOnlyBelowTheRoot) {
    test_support::TempRoot root;
    EXPECT_TRUE(files::mkdirs("/a/b/c"));
    // mkdirs succeeds again on folders that already exist, while mkdir fails on an existing one.
    EXPECT_TRUE(files::mkdirs("/a/b/c"));
    EXPECT_TRUE(files::mkdir("/a/d", 0700));
    EXPECT_FALSE(files::mkdir("/a/d", 0700));
    ASSERT_TRUE(files::writeAtomic("/a/file", "x"));
    // A path that runs through a regular file cannot be created.
    EXPECT_FALSE(files::mkdirs("/a/file/sub"));
    // Leading ".." components stop at the root, so this creates root/a/e.
    EXPECT_TRUE(files::mkdirs("/../../a/e"));
    EXPECT_TRUE(std::filesystem::is_directory(root.path() + "/a/e"));
}

TEST(Files, AMissingRootIsNeverCreated) {
    foundation::ScopedRoot missing("/nonexistent-root-for-test");
    EXPECT_FALSE(files::writeAtomic("/x", "y"));
    // A host file such as /etc/hostname is not found either, so paths never fall through to the
    // host's own tree.
    EXPECT_FALSE(files::read("/etc/hostname"));
    EXPECT_FALSE(files::mkdirs("/x"));
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-root-for-test"));
}
