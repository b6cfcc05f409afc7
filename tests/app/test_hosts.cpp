// The hosts helpers judge whole lines, whatever their length, and replace the file by a rename.
#include <gtest/gtest.h>

#include "app_files.h"
#include "config.h"
#include "hosts/hosts_file.h"
#include "hosts/name_search.h"

namespace {

using togglepane::hosts::appendLine;
using togglepane::hosts::fileNamesAny;
using togglepane::hosts::rewriteWithoutLinesNaming;

class HostsTest : public ::testing::Test {
  protected:
    void SetUp() override { root.makeShared(); }
    test_support::TempRoot root{app_test::applicationRoot()};
};

TEST_F(HostsTest, LongLinesAreJudgedWhole) {
    // A name past the 126th character, and a long line that names nothing: both stay whole lines.
    const std::string longBlock = "0.0.0.0 " + std::string(150, 'x') + " ads.mp.mydas.mobi\n";
    const std::string longPlain = "10.0.0.1 " + std::string(300, 'a') + "\n";
    root.write("/etc/hosts",
               "127.0.0.1 localhost\n" + longBlock + longPlain + "# r.admob.com\nlast-no-newline");
    EXPECT_TRUE(fileNamesAny("/etc/hosts", {"ads.mp.mydas.mobi"}));
    ASSERT_TRUE(
        rewriteWithoutLinesNaming("/etc/hosts.tgp", "/etc/hosts", togglepane::config::adNetworkHosts()));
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
        ASSERT_TRUE(rewriteWithoutLinesNaming("/etc/hosts.tgp", "/etc/hosts", {name}));
        EXPECT_EQ(root.read("/etc/hosts"), "127.0.0.1 localhost\n");
    }
    // The same name split by a line end is two lines, neither naming it.
    root.write("/etc/hosts", "0.0.0.0 r.admob\n.com\n");
    EXPECT_FALSE(fileNamesAny("/etc/hosts", {name}));
}

TEST_F(HostsTest, NamesAcrossReadPiecesAndLineEndsAreFoundAsInWholeLines) {
    // The reader takes the file in pieces of 256 KiB: a name lying across a piece boundary, and one in the
    // last bytes of a file without a final line end, are found all the same.
    std::string text;
    while (text.size() < (256u << 10) - 5) text += "127.0.0.1 ads.tracker.example\n";
    text.resize((256u << 10) - 5);
    text += "\n0.0.0.0 r.admob.com\n";
    for (int i = 0; i < 20000; ++i) text += "127.0.0.1 other" + std::to_string(i) + ".example\n";
    text += "0.0.0.0 last.example";
    root.write("/etc/hosts", text);
    EXPECT_TRUE(fileNamesAny("/etc/hosts", {"nothing.example", "r.admob.com"}));
    EXPECT_TRUE(fileNamesAny("/etc/hosts", {"last.example"}));
    EXPECT_FALSE(fileNamesAny("/etc/hosts", {"", "r.admob.co\nm"}));  // an inner line end spans two lines
    EXPECT_TRUE(fileNamesAny("/etc/hosts", {"r.admob.com\n"}));       // a line's own line end is part of it

    // Repeated and adjacent lines, a name that is a line's line end, the last line without one.
    root.write("/etc/hosts", "a x\nb\nc x\nc x\nd\ne xx\nf\n\ng x");
    ASSERT_TRUE(rewriteWithoutLinesNaming("/etc/hosts.tgp", "/etc/hosts", {"x", "zzz"}));
    EXPECT_EQ(root.read("/etc/hosts"), "b\nd\nf\n\n");
    ASSERT_TRUE(rewriteWithoutLinesNaming("/etc/hosts.tgp", "/etc/hosts", {"d\n", "\n\n"}));
    EXPECT_EQ(root.read("/etc/hosts"), "b\nf\n\n");
}

TEST_F(HostsTest, AppendedLineStartsALineOfItsOwn) {
    root.write("/etc/hosts", "127.0.0.1 localhost");
    ASSERT_TRUE(appendLine("/etc/hosts.tgp", "/etc/hosts", "127.0.0.1   blocked.example\n"));
    EXPECT_EQ(root.read("/etc/hosts"), "127.0.0.1 localhost\n127.0.0.1   blocked.example\n");
    EXPECT_FALSE(root.exists("/etc/hosts.tgp"));
    std::filesystem::remove(root.real("/etc/hosts"));
    ASSERT_TRUE(appendLine("/etc/hosts.tgp", "/etc/hosts", "127.0.0.1   blocked.example\n"));
    EXPECT_EQ(root.read("/etc/hosts"), "127.0.0.1   blocked.example\n");
}

TEST_F(HostsTest, UnreadableFileNamesNothingAndFailedTemporaryChangesNothing) {
    std::filesystem::remove(root.real("/etc/hosts"));
    EXPECT_FALSE(fileNamesAny("/etc/hosts", {"localhost"}));
    EXPECT_FALSE(rewriteWithoutLinesNaming("/etc/hosts.tgp", "/etc/hosts", {"localhost"}));
    EXPECT_FALSE(root.exists("/etc/hosts"));

    root.write("/etc/hosts", "keep me\n");
    // The temporary file's folder does not exist: the hosts file stays as it was.
    EXPECT_FALSE(appendLine("/etc/missing/hosts.tgp", "/etc/hosts", "new\n"));
    EXPECT_FALSE(rewriteWithoutLinesNaming("/etc/missing/hosts.tgp", "/etc/hosts", {"keep"}));
    EXPECT_EQ(root.read("/etc/hosts"), "keep me\n");

    // A hosts file that is there but cannot be read is never replaced by the one new line.
    std::filesystem::remove(root.real("/etc/hosts"));
    std::filesystem::create_directory(root.real("/etc/hosts"));
    EXPECT_FALSE(fileNamesAny("/etc/hosts", {"keep"}));
    EXPECT_FALSE(appendLine("/etc/hosts.tgp", "/etc/hosts", "new\n"));
    EXPECT_TRUE(std::filesystem::is_directory(root.real("/etc/hosts")));
    EXPECT_FALSE(root.exists("/etc/hosts.tgp"));
}

// The block-wise search finds what a plain search finds, wherever the name lies against the sixteen- and
// thirty-two-byte blocks, in texts made of the name's own bytes (so near-misses are everywhere).
TEST(NameSearchTest, FindsWhatAPlainSearchFinds) {
    unsigned seed = 7;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (std::string_view name : {"ab", "aba", "r.admob.com", "abcabcabcabcabcabcabcabcabcabcabcabcab"}) {
        for (int round = 0; round < 400; ++round) {
            std::string text(next() % 160, ' ');
            for (char& c : text) c = name[next() % name.size()];
            if (round % 3 == 0 && !text.empty())
                text.replace(next() % text.size(), name.size(), name);  // one whole copy somewhere
            const std::size_t from = text.empty() ? 0 : next() % (text.size() + 1);
            EXPECT_EQ(togglepane::hosts::findName(text, name, from), std::string_view(text).find(name, from))
                << "name " << name << " in " << text << " from " << from;
        }
    }
    EXPECT_EQ(togglepane::hosts::findName("abc", "", 0), std::string_view::npos);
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
