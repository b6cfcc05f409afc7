// The hosts helpers judge whole lines, whatever their length, and replace the file by a rename.
#include <gtest/gtest.h>

#include "app_root.h"
#include "config.h"
#include "shell/hosts_file.h"

namespace {

using togglepane::hosts::fileNamesAny;
using togglepane::hosts::readLines;
using togglepane::hosts::replaceThrough;
using togglepane::hosts::withoutLinesNaming;

class HostsTest : public ::testing::Test {
  protected:
    void SetUp() override { root.makeShared(); }
    app_test::AppRoot root;
};

TEST_F(HostsTest, LongLinesAreJudgedWhole) {
    // A name past the 126th character, and a long line that names nothing: both stay whole lines.
    const std::string longBlock = "0.0.0.0 " + std::string(150, 'x') + " ads.mp.mydas.mobi\n";
    const std::string longPlain = "10.0.0.1 " + std::string(300, 'a') + "\n";
    root.write("/etc/hosts",
               "127.0.0.1 localhost\n" + longBlock + longPlain + "# r.admob.com\nlast-no-newline");
    EXPECT_TRUE(fileNamesAny("/etc/hosts", {"ads.mp.mydas.mobi"}));
    auto lines = readLines("/etc/hosts");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 5u);
    EXPECT_EQ((*lines)[2], longPlain);
    EXPECT_EQ((*lines)[4], "last-no-newline");
    auto kept = withoutLinesNaming(*lines, togglepane::config::adNetworkHosts());
    ASSERT_TRUE(replaceThrough("/etc/hosts.tgp", "/etc/hosts", kept));
    EXPECT_EQ(root.read("/etc/hosts"), "127.0.0.1 localhost\n" + longPlain + "last-no-newline");
    EXPECT_FALSE(root.exists("/etc/hosts.tgp"));
}

TEST_F(HostsTest, ANameAcrossThe94CharacterPieceBoundaryStillBlocks) {
    // Read in pieces of 94 characters, this line would hold the name in neither piece; judged whole, it
    // names the ad host. Both ends of the boundary are tried.
    const std::string name = "r.admob.com";
    for (std::size_t start : {std::size_t(84), std::size_t(93)}) {
        const std::string line = "0.0.0.0 " + std::string(start - 9, 'x') + " " + name + "\n";
        ASSERT_LT(line.find(name), 94u);
        ASSERT_GT(line.find(name) + name.size(), 94u);
        root.write("/etc/hosts", "127.0.0.1 localhost\n" + line);
        EXPECT_TRUE(fileNamesAny("/etc/hosts", {name})) << start;
        auto lines = readLines("/etc/hosts");
        ASSERT_TRUE(lines);
        EXPECT_EQ(withoutLinesNaming(*lines, {name}), std::vector<std::string>{"127.0.0.1 localhost\n"});
    }
    // The same name split by a line end is two lines, neither naming it.
    root.write("/etc/hosts", "0.0.0.0 r.admob\n.com\n");
    EXPECT_FALSE(fileNamesAny("/etc/hosts", {name}));
}

TEST_F(HostsTest, UnreadableFileNamesNothingAndFailedTemporaryChangesNothing) {
    std::filesystem::remove(root.real("/etc/hosts"));
    EXPECT_FALSE(fileNamesAny("/etc/hosts", {"localhost"}));
    EXPECT_FALSE(readLines("/etc/hosts"));

    root.write("/etc/hosts", "keep me\n");
    // The temporary file's folder does not exist: the hosts file stays as it was.
    EXPECT_FALSE(replaceThrough("/etc/missing/hosts.tgp", "/etc/hosts", {"new\n"}));
    EXPECT_EQ(root.read("/etc/hosts"), "keep me\n");
}

TEST(ConfigTest, HostOfServerAddress) {
    using togglepane::config::hostOf;
    EXPECT_EQ(hostOf("http://www.marlowe-apps.net"), "www.marlowe-apps.net");
    EXPECT_EQ(hostOf("http://127.0.0.1:8080/x?y"), "127.0.0.1");
    EXPECT_EQ(hostOf("http://[::1]:80/"), "::1");
    // The block check never depends on an overridden server address (127.0.0.1 is in every hosts file).
    togglepane::config::current().makerServer = "http://127.0.0.1:9";
    for (const auto& host : togglepane::config::blockCheckHosts()) EXPECT_NE(host, "127.0.0.1");
    togglepane::config::current().makerServer = togglepane::config::kDefaultMakerServer;
}

}  // namespace
