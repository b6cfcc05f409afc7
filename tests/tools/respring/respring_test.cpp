// respring run as its callers run it, on device roots of each system version it tells apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "foundation/notify.h"
#include "foundation/plist.h"
#include "foundation/plist_exact.h"
#include "foundation/runloop.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using test_support::linesOf;
namespace plist = foundation::plist;

// The installation cache that respring rebuilds below 4.0 and otherwise leaves alone; most tests
// read it before and after a run and compare.
constexpr const char* kCache = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The least an Info.plist needs for respring: the identifier its cache entry is keyed by, and a
// display name.
plist::Value info(const std::string& identifier, const std::string& name) {
    return plist::Dict{{"CFBundleIdentifier", identifier}, {"CFBundleDisplayName", name}};
}

// Each test gets a fresh Tools root with respring installed in it, and counts the language-change
// notifications that respring posts.
class RespringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // respring is run from the root's /usr/bin, as its callers run it, rather than from the
        // build folder.
        root_.installTool("respring");
        // The observer is registered before any run so a post made by the child is counted;
        // TearDown removes it so later tests do not call into a destroyed fixture.
        languageObserver_ = foundation::NotificationCenter::darwin().addObserver(
            "com.apple.language.changed", [this](const std::string&) { ++languageChanges_; });
    }
    void TearDown() override { foundation::NotificationCenter::darwin().removeObserver(languageObserver_); }

    // An installation cache with a stale "System" entry, a "User" entry and one more key, in binary form.
    void writeCache() {
        // "System" names an application no bundle provides, so a rebuild must drop it, while
        // "User" and "Metadata" must come through unchanged.
        plist::Dict cache{
            {"System", plist::Dict{{"com.apple.gone", info("com.apple.gone", "Gone")}}},
            {"User", plist::Dict{{"com.maker.game", info("com.maker.game", "Game")}}},
            {"Metadata", plist::Dict{{"Version", 7}}},
        };
        // Written in binary so the tests can check that respring writes the cache back in the form
        // it read.
        root_.write(kCache, plist::serialize(cache, plist::Format::Binary));
    }
    void writeBundle(const std::string& dir, const plist::Value& infoPlist) {
        root_.write("/Applications/" + dir + "/Info.plist", plist::serialize(infoPlist, plist::Format::Xml));
    }

    // Runs with --verbose and errors merged, keeps the output for output() and returns the exit
    // status.
    int respring() {
        test_support::RunOptions options;
        options.errorsToOutput = true;
        test_support::Run done = test_support::run(
            {root_.real("/usr/bin/respring"), "--root", root_.path(), "--verbose"}, options);
        output_ = done.out;
        return done.status;
    }
    std::vector<std::string> output() const { return linesOf(output_); }
    // The notification arrives through the main run loop. The tool has ended, so whatever it posted already
    // waits in this process's queue.
    int languageChanges() {
        // Lets the main run loop deliver what is queued before the count is read; without it a
        // post could still be waiting and read as 0.
        foundation::RunLoop::main().runUntilIdle();
        return languageChanges_;
    }

    // A member, so the root exists before SetUp installs respring and is removed only after
    // TearDown.
    test_support::TempRoot root_{test_support::RootOptions::laidOut(test_support::Layout::Tools)};
    std::string output_;  // of the last run
    foundation::NotificationCenter::Id languageObserver_ = 0;
    int languageChanges_ = 0;
};

// Version 2.0.1 is before 2.1: respring prints the version and its reason, keeps the cache byte
// for byte and runs no command, yet still posts one language change.
TEST_F(RespringTest, Pre21LeavesTheCacheAloneAndPostsTheLanguageChange) {
    root_.setSystemVersion("2.0.1");
    writeCache();
    writeBundle("New.app", info("com.maker.new", "New"));
    const std::string before = root_.read(kCache);

    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.read(kCache), before);
    EXPECT_EQ(output(), (std::vector<std::string>{"2.0.1", "Detected pre 2.1. Not rebuilding cache"}));
    EXPECT_TRUE(root_.commandLines().empty());
    EXPECT_EQ(languageChanges(), 1);
}

// System is rebuilt from /Applications: com.apple.gone goes, MobileNotes.app comes in, and
// Broken.app (no identifier), Garbled.app (no property list), NoInfo.app (no Info.plist) and
// Folder (no .app suffix) are each skipped.
TEST_F(RespringTest, Below40RebuildsSystemFromApplicationsAndKeepsEverythingElse) {
    root_.setSystemVersion("3.2");
    writeCache();
    plist::Value notes = info("com.apple.mobilenotes", "Notes");
    notes.get<plist::Dict>()->emplace("CFBundleExecutable", "MobileNotes");
    writeBundle("MobileNotes.app", notes);
    writeBundle("Broken.app", plist::Dict{});  // no identifier
    root_.write("/Applications/Garbled.app/Info.plist", "not a property list");
    fs::create_directories(root_.real("/Applications/NoInfo.app"));
    writeBundle("Folder", info("com.maker.folder", "Folder"));  // not a bundle
    // copy() turns the parsed view into a Value, so it can be compared after the file is
    // rewritten.
    const plist::Value before = plist::parse(root_.read(kCache))->copy();

    EXPECT_EQ(respring(), 0);
    const std::string bytes = root_.read(kCache);
    // Every binary property list opens with the six bytes "bplist", so these show the binary form
    // was kept.
    EXPECT_EQ(bytes.compare(0, 6, "bplist"), 0) << "written back in the form it was read";
    const plist::Value after = plist::parse(bytes)->copy();
    const plist::Dict& cache = *after.get<plist::Dict>();
    plist::Value expectedNotes = notes;
    // respring adds Path and ApplicationType to each System entry it builds and keeps every other
    // key of the Info.plist.
    expectedNotes.get<plist::Dict>()->insert_or_assign("Path", "/Applications/MobileNotes.app");
    expectedNotes.get<plist::Dict>()->insert_or_assign("ApplicationType", "System");
    EXPECT_EQ(cache.at("System"), plist::Value(plist::Dict{{"com.apple.mobilenotes", expectedNotes}}));
    EXPECT_EQ(cache.at("User"), before.get<plist::Dict>()->at("User"));
    EXPECT_EQ(cache.at("Metadata"), before.get<plist::Dict>()->at("Metadata"));
    // Only the version line is printed on this path, unlike the pre-2.1 one, which adds its
    // reason.
    EXPECT_EQ(output(), std::vector<std::string>{"3.2"});
    EXPECT_TRUE(root_.commandLines().empty());
    EXPECT_EQ(languageChanges(), 1);
}

// Entries respring does not own hold values at every extreme, in both of the cache's forms, and an
// application's own Info.plist does too: the rebuild keeps each one exactly, with its kind, in its order.
TEST_F(RespringTest, Below40KeepsEveryExtremeValueKindAndOrderItDoesNotOwn) {
    // Below 4.0, so the System rebuild runs and must carry every value through unchanged.
    root_.setSystemVersion("3.1.3");
    const plist::Dict extremes = {{"Year4001", plist::Date{63113904000.0}},
                                  {"Year1", plist::Date{-63113904000.0}},
                                  {"June1900", plist::Date{-3174249600.0}},
                                  {"Min", std::numeric_limits<std::int64_t>::min()},
                                  {"Unsigned", std::numeric_limits<std::uint64_t>::max()},
                                  {"NaN", std::numeric_limits<double>::quiet_NaN()},
                                  {"MinusZero", -0.0},
                                  {"Text\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
                                  {"Data", plist::Data{std::vector<std::uint8_t>(3000, 1)}}};
    // The application's own Info.plist holds the same values plus an identifier, so the copy into
    // System is tested as well as the entries respring leaves alone.
    plist::Value app = extremes;
    app.get<plist::Dict>()->insert_or_assign("CFBundleIdentifier", "com.maker.extreme");
    writeBundle("Extreme.app", app);
    // One pass for each form of the cache; only the binary pass adds a Uid value to User.
    for (plist::Format format : {plist::Format::Xml, plist::Format::Binary}) {
        plist::Dict user = extremes;
        if (format == plist::Format::Binary) user["Archive"] = plist::Uid{3};
        const plist::Dict cache{{"Metadata", extremes}, {"System", plist::Dict{}}, {"User", user}};
        root_.write(kCache, plist::serialize(cache, format));
        EXPECT_EQ(respring(), 0);
        std::optional<plist::View> after = plist::parse(root_.read(kCache));
        ASSERT_TRUE(after);
        EXPECT_EQ(plist::formatOf(root_.read(kCache)), format);
        // Top-level keys must come back in the order written, Metadata, System, User, rather than
        // being sorted or shuffled.
        std::string order;
        for (const auto& [key, value] : *after->get<plist::Dict>()) order += key + " ";
        EXPECT_EQ(order, "Metadata System User ");
        EXPECT_EQ((*after)["Metadata"], plist::Value(extremes));
        EXPECT_EQ((*after)["User"], plist::Value(user));
        plist::Value expected = app;
        expected.get<plist::Dict>()->insert_or_assign("Path", "/Applications/Extreme.app");
        expected.get<plist::Dict>()->insert_or_assign("ApplicationType", "System");
        EXPECT_EQ((*after)["System"]["com.maker.extreme"], expected);
        std::string appOrder;
        const plist::View stored = (*after)["System"]["com.maker.extreme"];
        for (const auto& [key, value] : *stored.get<plist::Dict>()) appOrder += key + " ";
        // "Year4001 " is nine characters long, so only the first key of the stored entry is
        // compared: it must stay first, as in the Info.plist.
        EXPECT_EQ(appOrder.substr(0, 9), "Year4001 ");
    }
}

TEST_F(RespringTest, Below40MendsTextTheLibraryCouldNotWrite) {
    // An Info.plist carried over as read holds a name and a key that are not UTF-8: the cache must still
    // read back, with U+FFFD for each bad byte, in both of the cache's forms.
    root_.setSystemVersion("3.1.3");
    // The display name and a key each hold one byte that is not valid UTF-8; each must come back
    // as the three bytes EF BF BD, in a key as much as in a value.
    root_.write("/Applications/Cafe.app/Info.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>com.maker.cafe</string>"
                "<key>CFBundleDisplayName</key><string>Caf\xe9</string>"
                "<key>Men\xfc</key><integer>1</integer></dict></plist>\n");
    // Each pass writes a cache with an empty System first, so the entry checked comes from this
    // run alone.
    for (plist::Format format : {plist::Format::Binary, plist::Format::Xml}) {
        root_.write(kCache, plist::serialize(plist::Dict{{"System", plist::Dict{}}}, format));
        EXPECT_EQ(respring(), 0);
        std::optional<plist::View> cache = plist::parse(root_.read(kCache));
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

// Three cases, each compared with the bytes from before its run: a cache without System,
// /Applications removed, and no cache at all. Every run exits 0 and posts one language change,
// hence the count of 3.
TEST_F(RespringTest, Below40FailuresLeaveTheCacheUntouched) {
    root_.setSystemVersion("3.1.3");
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

// The display name holds a \x01, which XML 1.0 text cannot contain at all, and a bare \r, which
// XML readers turn into \n; the date carries half a second.
TEST_F(RespringTest, Below40KeepsEveryValueOfAnApplicationXmlCannotCarry) {
    root_.setSystemVersion("3.1.3");
    root_.write(kCache, plist::serialize(plist::Dict{{"System", plist::Dict{}}}, plist::Format::Xml));
    plist::Value odd = info("com.maker.odd", "Tag\x01smith\r");
    odd.get<plist::Dict>()->emplace("Built", plist::Date{376056000.5});
    root_.write("/Applications/Odd.app/Info.plist", plist::serialize(odd, plist::Format::Binary));

    EXPECT_EQ(respring(), 0);
    const std::string bytes = root_.read(kCache);
    // Only when the cache came out as XML: no raw control byte except tab and newline may appear
    // in it, while the name and date must still read back exactly.
    if (bytes.compare(0, 6, "bplist") != 0) {
        for (char c : bytes) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n');
    }
    auto after = plist::parse(bytes);
    ASSERT_TRUE(after.has_value());
    const plist::Dict& stored =
        *after->get<plist::Dict>()->at("System").get<plist::Dict>()->at("com.maker.odd").get<plist::Dict>();
    EXPECT_EQ(stored.at("CFBundleDisplayName"), plist::Value("Tag\x01smith\r"));
    EXPECT_EQ(stored.at("Built"), plist::Value(plist::Date{376056000.5}));
}

TEST_F(RespringTest, From40RunsUicacheAsMobileAndWritesNothingItself) {
    root_.setSystemVersion("4.3.3");
    writeCache();
    writeBundle("New.app", info("com.maker.new", "New"));
    const std::string before = root_.read(kCache);

    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.read(kCache), before);
    EXPECT_EQ(root_.commandLines(), (std::vector<std::string>{"uid 501", "uicache"}));
    EXPECT_EQ(languageChanges(), 1);
}

// From 5.0 no language change is posted; killall fails because this root has no SpringBoard pid
// file, and respring reports that and still exits 0.
TEST_F(RespringTest, From50KillsSpringBoard) {
    root_.setSystemVersion("5.1.1");
    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.commandLines(), (std::vector<std::string>{"uid 501", "uicache", "killall SpringBoard"}));
    EXPECT_EQ(languageChanges(), 0);
    // No home screen runs for this root: the user is told the changes wait for one.
    EXPECT_TRUE(contains(output(),
                         "respring: the home screen was not restarted: killall SpringBoard: killall: no home "
                         "screen restarted: /var/run/SpringBoard.pid: No such file or directory"))
        << output_;
}

// The root's /tmp gets a file and a nested folder, and top() gets a tmp of its own beside the
// root; afterwards the root's /tmp is there and empty while the outer one keeps its file.
TEST_F(RespringTest, From60EmptiesTheRootsTmpOnlyAndKillsBackboardd) {
    root_.setSystemVersion("6.0");
    root_.write("/tmp/sshoff", "");
    root_.write("/tmp/dir/file", "x");
    fs::create_directories(fs::path(root_.top()) / "tmp");
    std::ofstream(fs::path(root_.top()) / "tmp/keep") << "outside the root";

    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.commandLines(),
              (std::vector<std::string>{"uid 501", "uicache", "rm -rf /tmp/*", "killall backboardd"}));
    EXPECT_TRUE(fs::is_directory(root_.real("/tmp")));
    EXPECT_TRUE(fs::is_empty(root_.real("/tmp")));
    EXPECT_TRUE(fs::exists(fs::path(root_.top()) / "tmp/keep"));
    EXPECT_EQ(languageChanges(), 0);
}

// A link at the root's /tmp names a folder of the device, as it does on one: an absolute target is taken from
// the root, and ".." never climbs out of it. "rm -rf /tmp/*" must never empty a folder outside the root.
TEST_F(RespringTest, From60NeverEmptiesAFolderOutsideTheRootThatTmpLinksTo) {
    root_.setSystemVersion("6.0");
    const fs::path hostTmp = fs::path(root_.top()) / "host-tmp";
    fs::create_directories(hostTmp / "dir");
    std::ofstream(hostTmp / "keep") << "outside the root";
    fs::remove_all(root_.real("/tmp"));
    // Both an absolute link to the outer folder and a relative one climbing with ".." are tried,
    // and neither may empty it.
    for (const fs::path& target : {hostTmp, fs::path("../host-tmp")}) {
        SCOPED_TRACE(target);
        // fs::remove deletes a link itself, not its target, and on a missing path returns false
        // without throwing, so the first pass needs no special case.
        fs::remove(root_.real("/tmp"));
        fs::create_directory_symlink(target, root_.real("/tmp"));
        EXPECT_EQ(respring(), 0);
        EXPECT_TRUE(fs::exists(hostTmp / "keep"));
        EXPECT_TRUE(fs::exists(hostTmp / "dir"));
    }
    // No link is followed, not even one that stays inside the root: the folder is left as it is, and the
    // log says why.
    fs::remove(root_.real("/tmp"));
    // /private/var/tmp lies inside the root, so following this link would do no harm outside it,
    // yet the file must still be left in place.
    root_.write("/private/var/tmp/stale", "x");
    fs::create_directory_symlink("/private/var/tmp", root_.real("/tmp"));
    EXPECT_EQ(respring(), 0);
    EXPECT_TRUE(root_.exists("/private/var/tmp/stale"));
    EXPECT_TRUE(contains(output(), "shell: empty /tmp: a link or not a folder (Not a directory)")) << output_;
    EXPECT_TRUE(fs::exists(hostTmp / "keep"));
}

// As the unprivileged user "nobody" when the test runs as root (root lists any folder, whatever its mode).
test_support::Run respringAsNobody(const test_support::TempRoot& root) {
    test_support::RunOptions options;
    options.errorsToOutput = true;
    // Only root is switched to nobody; an ordinary user is already kept out of /Applications by
    // its mode.
    options.asNobody = ::geteuid() == 0;
    return test_support::run({root.real("/usr/bin/respring"), "--root", root.path(), "--verbose"}, options);
}

TEST_F(RespringTest, Below40AnApplicationsFolderThatCannotBeListedLeavesTheCacheUntouched) {
    root_.setSystemVersion("3.1.3");
    writeCache();
    writeBundle("MobileNotes.app", info("com.apple.mobilenotes", "Notes"));
    const std::string before = root_.read(kCache);

    // There but unreadable: the cache's folder is open to the user, so only the listing can stop the write.
    fs::permissions(fs::path(root_.top()), fs::perms(0755));
    // Mode 0777 lets nobody write the cache, so a cache left unchanged here can come only from the
    // failed listing.
    fs::permissions(root_.real("/var/mobile/Library/Caches"), fs::perms(0777));
    fs::permissions(root_.real("/Applications"), fs::perms::none);
    const test_support::Run asNobody = respringAsNobody(root_);
    EXPECT_EQ(asNobody.status, 0) << asNobody.out;
    fs::permissions(root_.real("/Applications"), fs::perms(0755));
    EXPECT_EQ(root_.read(kCache), before) << "an unreadable /Applications";

    // A loop of links and a file in its place cannot be listed by anyone.
    fs::rename(root_.real("/Applications"), root_.real("/Bundles"));
    // The link's absolute target is taken from the root, where it names the link itself, so
    // resolving it never ends.
    fs::create_symlink("/Applications", root_.real("/Applications"));
    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.read(kCache), before) << "a loop of links";
    fs::remove(root_.real("/Applications"));
    // A plain file in the folder's place, which cannot be listed either.
    root_.write("/Applications", "not a folder");
    EXPECT_EQ(respring(), 0);
    EXPECT_EQ(root_.read(kCache), before) << "a file";
    // Each of the three runs here posts one change, the one run as nobody included.
    EXPECT_EQ(languageChanges(), 3);
}

// TOGGLEPANE_ROOT is unset and no --root is given, so respring has no root at all: it must exit
// nonzero and run no command.
TEST_F(RespringTest, RefusesToRunWithoutARoot) {
    ::unsetenv("TOGGLEPANE_ROOT");
    EXPECT_NE(test_support::run({root_.real("/usr/bin/respring")}).status, 0);
    EXPECT_TRUE(root_.commandLines().empty());
}

}  // namespace
