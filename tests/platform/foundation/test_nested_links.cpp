// Absolute links deep inside the root: their targets start again at the root, wherever the link lies, for
// openat2 and for the walk that stands in for it, and for the resolution that command lines use.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/files.h"
#include "foundation/root_path.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace files = foundation::files;
namespace fs = std::filesystem;
using test_support::slurp;

namespace {

// Links three folders down that name places of the device: a folder, a file, a path that climbs back
// through "..", and a link whose target is itself a nested absolute link.
class NestedLinks : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        files::testing::useWalkOnly(GetParam());
        fs::create_directories(root_.real("/private/var/tmp"));
        fs::create_directories(root_.real("/var/mobile/Library/Caches"));
        root_.write("/private/var/prefs/p.plist", "prefs");
        fs::create_directory_symlink("/private/var/tmp", root_.real("/var/mobile/Library/Caches/tmp"));
        fs::create_symlink("/private/var/prefs/p.plist", root_.real("/var/mobile/Library/Caches/p.plist"));
        fs::create_directory_symlink("/private/var/prefs/../tmp",
                                     root_.real("/var/mobile/Library/Caches/up"));
        fs::create_directory_symlink("/var/mobile/Library/Caches/tmp",
                                     root_.real("/var/mobile/Library/again"));
    }
    void TearDown() override { files::testing::useWalkOnly(false); }

    test_support::TempRoot root_;
};

TEST_P(NestedLinks, AnAbsoluteTargetStartsAtTheRootWhereverTheLinkLies) {
    ASSERT_TRUE(files::writeAtomic("/var/mobile/Library/Caches/tmp/a", "one"));
    EXPECT_EQ(slurp(root_.real("/private/var/tmp/a")), "one");
    for (std::string path : {"/var/mobile/Library/Caches/up/a", "/var/mobile/Library/again/a"}) {
        SCOPED_TRACE(path);
        auto read = files::read(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, "one");
    }
    auto listed = files::list("/var/mobile/Library/again");
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, std::vector<std::string>{"a"});
    auto prefs = files::read("/var/mobile/Library/Caches/p.plist");
    ASSERT_TRUE(prefs);
    EXPECT_EQ(*prefs, "prefs");

    ASSERT_TRUE(files::createFresh("/var/mobile/Library/Caches/up/marker", "m", 0600));
    EXPECT_EQ(slurp(root_.real("/private/var/tmp/marker")), "m");
    ASSERT_TRUE(files::mkdirs("/var/mobile/Library/again/x/y"));
    EXPECT_TRUE(fs::is_directory(root_.real("/private/var/tmp/x/y")));
}

INSTANTIATE_TEST_SUITE_P(OpenAt2AndWalk, NestedLinks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Walk" : "OpenAt2"; });

TEST(NestedLinkResolution, CommandPathsThroughANestedAbsoluteLinkNameTheDevicesOwnPlace) {
    test_support::TempRoot root;
    fs::create_directories(root.real("/private/var/tmp"));
    fs::create_directories(root.real("/var/mobile/Library/Caches"));
    fs::create_directory_symlink("/private/var/tmp", root.real("/var/mobile/Library/Caches/tmp"));
    auto resolved = files::resolveInRoot("/var/mobile/Library/Caches/tmp/x", true);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->devicePath, "/private/var/tmp/x");
    auto link = files::resolveInRoot("/var/mobile/Library/Caches/tmp", false);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->devicePath, "/var/mobile/Library/Caches/tmp");
    EXPECT_TRUE(link->lastIsLink);
}

}  // namespace
