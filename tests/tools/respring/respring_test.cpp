// respring run as its callers run it, on device roots of each system version it tells apart.
#include <gtest/gtest.h>

#include "foundation/notify.h"
#include "foundation/plist.h"
#include "foundation/runloop.h"
#include "tools/tool_root.h"

namespace {

using namespace tools_test;
namespace plist = foundation::plist;

constexpr const char* kCache = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";

plist::Value info(const std::string& identifier, const std::string& name) {
    return plist::Dict{{"CFBundleIdentifier", identifier}, {"CFBundleDisplayName", name}};
}

class RespringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_.installTool("respring");
        languageObserver_ = foundation::NotificationCenter::darwin().addObserver(
            "com.apple.language.changed", [this](const std::string&) { ++languageChanges_; });
    }
    void TearDown() override { foundation::NotificationCenter::darwin().removeObserver(languageObserver_); }

    // An installation cache with a stale "System" entry, a "User" entry and one more key, in binary form.
    void writeCache() {
        plist::Dict cache{
            {"System", plist::Dict{{"com.apple.gone", info("com.apple.gone", "Gone")}}},
            {"User", plist::Dict{{"com.maker.game", info("com.maker.game", "Game")}}},
            {"Metadata", plist::Dict{{"Version", 7}}},
        };
        root_.write(kCache, plist::serialize(cache, plist::Format::Binary));
    }
    void writeBundle(const std::string& dir, const plist::Value& infoPlist) {
        root_.write("/Applications/" + dir + "/Info.plist", plist::serialize(infoPlist, plist::Format::Xml));
    }

    int respring() {
        return runToEnd(
            {(root_.root() / "usr/bin/respring").string(), "--root", root_.root().string(), "--verbose"},
            root_.parent() / "respring.out");
    }
    std::vector<std::string> output() const { return linesOf(slurp(root_.parent() / "respring.out")); }
    // The notification arrives through the main run loop: give it a moment.
    int languageChanges() {
        foundation::RunLoop::main().runFor(0.3);
        return languageChanges_;
    }

    ToolRoot root_;
    foundation::NotificationCenter::Id languageObserver_ = 0;
    int languageChanges_ = 0;
};

TEST_F(RespringTest, Pre21LeavesTheCacheAloneAndPostsTheLanguageChange) {
    root_.setVersion("2.0.1");
    writeCache();
    writeBundle("New.app", info("com.maker.new", "New"));
    const std::string before = root_.read(kCache);

    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.read(kCache), before);
    EXPECT_EQ(output(), (std::vector<std::string>{"2.0.1", "Detected pre 2.1. Not rebuilding cache"}));
    EXPECT_TRUE(root_.commandLog().empty());
    EXPECT_EQ(languageChanges(), 1);
}

TEST_F(RespringTest, Below40RebuildsSystemFromApplicationsAndKeepsEverythingElse) {
    root_.setVersion("3.2");
    writeCache();
    plist::Value notes = info("com.apple.mobilenotes", "Notes");
    notes.get<plist::Dict>()->emplace("CFBundleExecutable", "MobileNotes");
    writeBundle("MobileNotes.app", notes);
    writeBundle("Broken.app", plist::Dict{});  // no identifier
    root_.write("/Applications/Garbled.app/Info.plist", "not a property list");
    fs::create_directories(root_.real("/Applications/NoInfo.app"));
    writeBundle("Folder", info("com.maker.folder", "Folder"));  // not a bundle
    const plist::Value before = *plist::parse(root_.read(kCache));

    EXPECT_EQ(respring(), 0);
    const std::string bytes = root_.read(kCache);
    EXPECT_EQ(bytes.compare(0, 6, "bplist"), 0) << "written back in the form it was read";
    const plist::Value after = *plist::parse(bytes);
    const plist::Dict& cache = *after.get<plist::Dict>();
    plist::Value expectedNotes = notes;
    expectedNotes.get<plist::Dict>()->insert_or_assign("Path", "/Applications/MobileNotes.app");
    expectedNotes.get<plist::Dict>()->insert_or_assign("ApplicationType", "System");
    EXPECT_EQ(cache.at("System"), plist::Value(plist::Dict{{"com.apple.mobilenotes", expectedNotes}}));
    EXPECT_EQ(cache.at("User"), before.get<plist::Dict>()->at("User"));
    EXPECT_EQ(cache.at("Metadata"), before.get<plist::Dict>()->at("Metadata"));
    EXPECT_EQ(output(), std::vector<std::string>{"3.2"});
    EXPECT_TRUE(root_.commandLog().empty());
    EXPECT_EQ(languageChanges(), 1);
}

TEST_F(RespringTest, Below40MendsTextTheLibraryCouldNotWrite) {
    // An Info.plist carried over as read holds a name and a key that are not UTF-8: the cache must still
    // read back, with U+FFFD for each bad byte, in both of the cache's forms.
    root_.setVersion("3.1.3");
    root_.write("/Applications/Cafe.app/Info.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>com.maker.cafe</string>"
                "<key>CFBundleDisplayName</key><string>Caf\xe9</string>"
                "<key>Men\xfc</key><integer>1</integer></dict></plist>\n");
    for (plist::Format format : {plist::Format::Binary, plist::Format::Xml}) {
        root_.write(kCache, plist::serialize(plist::Dict{{"System", plist::Dict{}}}, format));
        EXPECT_EQ(respring(), 0);
        std::optional<plist::Value> cache = plist::parse(root_.read(kCache));
        ASSERT_TRUE(cache) << "the rebuilt cache does not read back";
        const plist::Dict& entry = *cache->get<plist::Dict>()
                                        ->at("System")
                                        .get<plist::Dict>()
                                        ->at("com.maker.cafe")
                                        .get<plist::Dict>();
        EXPECT_EQ(entry.at("CFBundleDisplayName"), plist::Value("Caf\xef\xbf\xbd"));
        EXPECT_EQ(entry.at("Men\xef\xbf\xbd"), plist::Value(1));
        EXPECT_EQ(entry.at("Path"), plist::Value("/Applications/Cafe.app"));
    }
}

TEST_F(RespringTest, Below40FailuresLeaveTheCacheUntouched) {
    root_.setVersion("3.1.3");
    writeBundle("MobileNotes.app", info("com.apple.mobilenotes", "Notes"));
    root_.write(kCache, plist::serialize(plist::Dict{{"User", plist::Dict{}}}, plist::Format::Xml));
    std::string noSystem = root_.read(kCache);
    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.read(kCache), noSystem) << "a cache without System";

    writeCache();
    fs::remove_all(root_.real("/Applications"));
    std::string noApplications = root_.read(kCache);
    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.read(kCache), noApplications) << "a failed listing of /Applications";

    fs::remove(root_.real(kCache));
    EXPECT_EQ(respring(), 0);
    EXPECT_FALSE(root_.exists(kCache)) << "no cache is not created";
    EXPECT_EQ(languageChanges(), 3);
}

TEST_F(RespringTest, From40RunsUicacheAsMobileAndWritesNothingItself) {
    root_.setVersion("4.3.3");
    writeCache();
    writeBundle("New.app", info("com.maker.new", "New"));
    const std::string before = root_.read(kCache);

    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.read(kCache), before);
    EXPECT_EQ(root_.commandLog(), (std::vector<std::string>{"uid 501", "uicache"}));
    EXPECT_EQ(languageChanges(), 1);
}

TEST_F(RespringTest, From50KillsSpringBoard) {
    root_.setVersion("5.1.1");
    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.commandLog(), (std::vector<std::string>{"uid 501", "uicache", "killall SpringBoard"}));
    EXPECT_EQ(languageChanges(), 0);
}

TEST_F(RespringTest, From60EmptiesTheRootsTmpOnlyAndKillsBackboardd) {
    root_.setVersion("6.0");
    root_.write("/tmp/sshoff", "");
    root_.write("/tmp/dir/file", "x");
    fs::create_directories(root_.parent() / "tmp");
    std::ofstream(root_.parent() / "tmp/keep") << "outside the root";

    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.commandLog(), (std::vector<std::string>{"uid 501", "uicache", "killall backboardd"}));
    EXPECT_TRUE(fs::is_directory(root_.real("/tmp")));
    EXPECT_TRUE(fs::is_empty(root_.real("/tmp")));
    EXPECT_TRUE(fs::exists(root_.parent() / "tmp/keep"));
    EXPECT_EQ(languageChanges(), 0);
}

TEST_F(RespringTest, RefusesToRunWithoutARoot) {
    ::unsetenv("TOGGLEPANE_ROOT");
    EXPECT_NE(runToEnd({(root_.root() / "usr/bin/respring").string()}, root_.parent() / "respring.out"), 0);
    EXPECT_TRUE(root_.commandLog().empty());
}

}  // namespace
