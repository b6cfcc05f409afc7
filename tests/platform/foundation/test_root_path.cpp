// Device paths resolved inside the root, by openat2 and by the walk that stands in for it: links in the root
// lead to places in the root, never out of it, for every file operation and for command lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "foundation/files.h"
#include "foundation/root_path.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace files = foundation::files;
namespace fs = std::filesystem;
using foundation::ErrorCode;
using test_support::slurp;

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A root and, beside it, a folder that stands for the rest of the machine, with a file in it; links from the
// root to that folder by absolute host path and by a relative path that climbs out.
class InRoot : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        files::testing::useWalkOnly(GetParam());
        outside_ = root_.path() + "-outside";
        fs::create_directories(outside_);
        std::ofstream(outside_ + "/secret") << "outside";
        ::chmod((outside_ + "/secret").c_str(), 0600);
        const std::string climb = "../../../" + fs::path(outside_).filename().string();
        fs::create_directories(root_.real("/var/mobile"));
        fs::create_directory_symlink(outside_, root_.real("/var/mobile/absolute"));
        fs::create_directory_symlink(climb, root_.real("/var/mobile/relative"));
        fs::create_symlink(outside_ + "/secret", root_.real("/var/mobile/secret-absolute"));
        fs::create_symlink(climb + "/secret", root_.real("/var/mobile/secret-relative"));
        // The host itself would follow these out of the root: the test means something only if so.
        ASSERT_EQ(slurp(root_.real("/var/mobile/relative/secret")), "outside");
        ASSERT_EQ(slurp(root_.real("/var/mobile/secret-relative")), "outside");
    }
    void TearDown() override {
        files::testing::useWalkOnly(false);
        std::error_code ignored;
        fs::remove_all(outside_, ignored);
    }
    void expectOutsideUntouched() {
        EXPECT_EQ(slurp(outside_ + "/secret"), "outside");
        EXPECT_EQ(modeOf(outside_ + "/secret"), 0600u);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(outside_)) names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"secret"});
    }

    test_support::TempRoot root_;
    std::string outside_;
};

TEST_P(InRoot, LinksThatLeadOutFindNothingThere) {
    for (std::string link : {"/var/mobile/absolute", "/var/mobile/relative"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(files::read(link + "/secret"));
        EXPECT_FALSE(files::isDirectory(link));
        auto listed = files::list(link);
        ASSERT_FALSE(listed);
        EXPECT_EQ(listed.error().code, ErrorCode::NotFound);
        EXPECT_FALSE(files::writeAtomic(link + "/new", "x"));
        EXPECT_FALSE(files::mkdir(link + "/admob", 0777));
        EXPECT_FALSE(files::mkdirs(link + "/a/b"));
        EXPECT_FALSE(files::createFresh(link + "/sshoff"));
        EXPECT_FALSE(files::chmod(link + "/secret", 0777));
        EXPECT_FALSE(files::rename(link + "/secret", "/var/mobile/taken"));
        EXPECT_FALSE(files::remove(link + "/secret"));
        EXPECT_TRUE(files::removeAll(link + "/secret"));  // nothing there: nothing to do
        EXPECT_FALSE(files::chmod(link, 0777)) << "a link is never made world-writable";
    }
    for (std::string link : {"/var/mobile/secret-absolute", "/var/mobile/secret-relative"}) {
        SCOPED_TRACE(link);
        EXPECT_FALSE(files::read(link));
        EXPECT_TRUE(files::exists(link));  // the link itself is there
        EXPECT_FALSE(files::chmod(link, 0777));
        // Writing replaces the link with a file of the root's own.
        ASSERT_TRUE(files::writeAtomic(link, "mine"));
        EXPECT_FALSE(fs::is_symlink(root_.real(link)));
        EXPECT_EQ(*files::read(link), "mine");
    }
    expectOutsideUntouched();
}

TEST_P(InRoot, LinksWithinTheRootWorkAsOnTheDevice) {
    // "/tmp" -> "/private/var/tmp" names the device's own folder: the root's.
    fs::create_directories(root_.real("/private/var/tmp"));
    fs::create_directory_symlink("/private/var/tmp", root_.real("/tmp"));
    fs::create_directory_symlink("../../private/var", root_.real("/var/mobile/up"));
    ASSERT_TRUE(files::writeAtomic("/tmp/a", "one"));
    EXPECT_EQ(slurp(root_.real("/private/var/tmp/a")), "one");
    EXPECT_EQ(*files::read("/var/mobile/up/tmp/a"), "one");
    EXPECT_TRUE(files::isDirectory("/tmp"));
    auto listed = files::list("/tmp");
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, std::vector<std::string>{"a"});
    ASSERT_TRUE(files::mkdirs("/tmp/x/y"));
    EXPECT_TRUE(fs::is_directory(root_.real("/private/var/tmp/x/y")));
    ASSERT_TRUE(files::createFresh("/tmp/marker", "m", 0600));
    EXPECT_EQ(modeOf(root_.real("/private/var/tmp/marker")), 0600u);
    ASSERT_TRUE(files::rename("/tmp/marker", "/tmp/moved"));
    ASSERT_TRUE(files::chmod("/tmp/moved", 0640));
    EXPECT_EQ(modeOf(root_.real("/private/var/tmp/moved")), 0640u);
    ASSERT_TRUE(files::removeAll("/tmp/x"));
    EXPECT_FALSE(fs::exists(root_.real("/private/var/tmp/x")));
    // A loop of links is an error, not a hang.
    fs::create_symlink("/var/loop2", root_.real("/var/loop1"));
    fs::create_symlink("/var/loop1", root_.real("/var/loop2"));
    EXPECT_FALSE(files::read("/var/loop1"));
    EXPECT_FALSE(files::list("/var/loop1/x"));
    expectOutsideUntouched();
}

TEST_P(InRoot, CreateFreshReplacesWhatWasPlantedAndNeverWritesThroughIt) {
    // A link to a file outside, a link to a file inside, someone else's file with other contents and mode.
    fs::create_directories(root_.real("/tmp"));
    root_.write("/var/mobile/mine", "keep");
    fs::create_symlink(outside_ + "/secret", root_.real("/tmp/out"));
    fs::create_symlink("/var/mobile/mine", root_.real("/tmp/in"));
    root_.write("/tmp/planted", "planted");
    ::chmod(root_.real("/tmp/planted").c_str(), 0666);
    for (std::string name : {"/tmp/out", "/tmp/in", "/tmp/planted"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(files::createFresh(name, "", 0644));
        EXPECT_FALSE(fs::is_symlink(root_.real(name)));
        EXPECT_EQ(slurp(root_.real(name)), "");
        EXPECT_EQ(modeOf(root_.real(name)), 0644u);
    }
    EXPECT_EQ(*files::read("/var/mobile/mine"), "keep");
    // A folder at the name is not removed to make room.
    fs::create_directories(root_.real("/tmp/folder/inside"));
    EXPECT_FALSE(files::createFresh("/tmp/folder"));
    EXPECT_TRUE(fs::is_directory(root_.real("/tmp/folder/inside")));
    expectOutsideUntouched();
}

INSTANTIATE_TEST_SUITE_P(OpenAt2AndWalk, InRoot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Walk" : "OpenAt2"; });

TEST(Listing, AFailedListingIsToldApartFromAnEmptyFolder) {
    test_support::TempRoot root;
    fs::create_directories(root.real("/empty"));
    root.write("/file", "x");
    fs::create_symlink("/loop", root.real("/loop"));
    fs::create_symlink("/nowhere", root.real("/dangling"));

    auto empty = files::list("/empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    auto missing = files::list("/missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    EXPECT_EQ(missing.error().devicePath, "/missing");
    auto dangling = files::list("/dangling");
    ASSERT_FALSE(dangling);
    EXPECT_EQ(dangling.error().code, ErrorCode::NotFound);
    for (const char* broken : {"/file", "/loop"}) {
        auto listed = files::list(broken);
        ASSERT_FALSE(listed) << broken;
        EXPECT_EQ(listed.error().code, ErrorCode::IO) << broken;
        EXPECT_NE(listed.error().sysErrno, 0) << broken;
        EXPECT_NE(listed.error().message().find(broken), std::string::npos);
    }
    // Those who only show a folder get nothing for each of them.
    EXPECT_TRUE(files::listForShowing("/file").empty());
    EXPECT_TRUE(files::listForShowing("/missing").empty());

    foundation::ScopedRoot missingRoot("/nonexistent-root-for-test");
    auto noRoot = files::list("/");
    ASSERT_FALSE(noRoot);
    EXPECT_EQ(noRoot.error().code, ErrorCode::NoRoot);
}

}  // namespace
