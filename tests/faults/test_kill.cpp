// SIGKILL at random moments while the system writes the files it owns: preferences, SpringBoard's file, the
// hosts file and the installation cache. Afterwards each file must parse and hold either the old or the
// new content, never a torn mixture. Each writer runs in a child that rewrites the file without pause until
// it is killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "config.h"
#include "faults.h"
#include "foundation/defaults.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "hosts/hosts_file.h"
#include "options/springboard_prefs.h"
#include "respring.h"
#include "support/temp_root.h"

namespace plist = foundation::plist;

namespace {

#ifdef TOGGLEPANE_FAULTS_LONG
constexpr int kKills = 300;
#else
constexpr int kKills = 12;
#endif

// Runs `writeOnce(i)` for i = 0, 1, 2... in a child, kills it after a random moment, then calls `check`.
void killWhileWriting(const std::function<void(int)>& writeOnce, const std::function<void()>& check) {
    std::mt19937 random(12345);
    for (int kill = 0; kill < kKills; ++kill) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) writeOnce(i);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 30000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        SCOPED_TRACE("after kill " + std::to_string(kill));
        check();
        if (::testing::Test::HasFailure()) return;
    }
}

// Large enough that a write takes a while, so kills land inside writes as well as between them.
std::string blob(char fill) {
    return std::string(200000, fill);
}

}  // namespace

TEST(FAULTS_SUITE(KillDuringWrites), PreferencesHoldOldOrNewValue) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Preferences"));
    const std::string path = "/var/mobile/Library/Preferences/com.marlowe.togglepane.plist";
    killWhileWriting(
        [](int i) {
            foundation::Defaults defaults("com.marlowe.togglepane");
            defaults.setString("Blob", blob(i % 2 ? 'b' : 'a'));
            defaults.setString("Theme", i % 2 ? "Paper" : "Default");
            foundation::ignore(defaults.synchronize());  // killed mid-write: the parent judges the file
        },
        [&] {
            plist::ReadResult file = plist::readDictionary(path);
            if (file.state == plist::ReadState::Missing) return;  // killed before the first write
            ASSERT_TRUE(file.ok()) << "the preferences file does not parse";
            const auto& dict = *file.value.get<plist::Dict>();
            const std::string* value = dict.at("Blob").get<std::string>();
            ASSERT_TRUE(value && (*value == blob('a') || *value == blob('b')));
            const std::string* theme = dict.at("Theme").get<std::string>();
            EXPECT_EQ(*theme, *value == blob('a') ? "Default" : "Paper");
        });
    // A fresh reader still gets the value, and a fresh write still succeeds: no lock or temporary file left
    // behind by a killed writer gets in the way.
    foundation::Defaults defaults("com.marlowe.togglepane");
    defaults.setString("Theme", "Midnight");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(foundation::Defaults("com.marlowe.togglepane").stringValue("Theme"), "Midnight");
}

TEST(FAULTS_SUITE(KillDuringWrites), SpringBoardFileHoldsOldOrNewDictionary) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Preferences"));
    auto dictFor = [](int i) {
        plist::Dict dict{{"SBShowRSSI", i % 2 == 1}, {"SBFakeCarrier", blob(i % 2 ? 'n' : 'o')}};
        return dict;
    };
    ASSERT_TRUE(togglepane::springboard::writePreferences(dictFor(0)));
    killWhileWriting(
        // Killed mid-write: the parent judges the file.
        [&](int i) { foundation::ignore(togglepane::springboard::writePreferences(dictFor(i))); },
        [&] {
            auto now = togglepane::springboard::readPreferences();
            ASSERT_TRUE(now) << "SpringBoard's file does not parse";
            EXPECT_TRUE(now == plist::Value(dictFor(0)) || now == plist::Value(dictFor(1)));
        });
}

TEST(FAULTS_SUITE(KillDuringWrites), HostsFileHoldsOldOrNewLines) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    std::vector<std::string> old = {"127.0.0.1\tlocalhost\n"};
    for (int i = 0; i < 20000; ++i) old.push_back("127.0.0.1 ads" + std::to_string(i) + ".example\n");
    std::vector<std::string> blocked = old;
    blocked.push_back(std::string("127.0.0.1   ") + togglepane::config::kKillswitchHost + "\n");
    auto join = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line;
        return text;
    };
    root.write("/etc/hosts", join(old));
    killWhileWriting(
        [&](int) {
            // The killswitch option's two directions, each chosen from what the file holds, as the option
            // does. Killed mid-write: the parent judges the file.
            if (!togglepane::hosts::fileNamesAny(togglepane::hosts::kHostsPath,
                                                 {togglepane::config::kKillswitchHost})) {
                foundation::ignore(togglepane::hosts::appendLine(
                    "/etc/hosts.new", togglepane::hosts::kHostsPath, blocked.back()));
            } else {
                foundation::ignore(togglepane::hosts::rewriteWithoutLinesNaming(
                    "/etc/hosts.new", togglepane::hosts::kHostsPath, {togglepane::config::kKillswitchHost}));
            }
        },
        [&] {
            std::string now = root.read("/etc/hosts");
            ASSERT_TRUE(now == join(old) || now == join(blocked))
                << "torn hosts file of " << now.size() << " bytes";
        });
}

TEST(FAULTS_SUITE(KillDuringWrites), InstallationCacheHoldsOldOrNewSystemEntry) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    const std::string cache = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";
    root.write("/System/Library/CoreServices/SystemVersion.plist",
               plist::serialize(plist::Dict{{"ProductVersion", "3.1.3"}}, plist::Format::Xml));
    for (int i = 0; i < 150; ++i) {
        const std::string bundle = "/Applications/App" + std::to_string(i) + ".app";
        ASSERT_TRUE(foundation::files::mkdirs(bundle));
        ASSERT_TRUE(plist::writeFile(bundle + "/Info.plist",
                                     plist::Dict{{"CFBundleIdentifier", "com.apple.app" + std::to_string(i)},
                                                 {"CFBundleDisplayName", blob('x').substr(0, 2000)}},
                                     plist::Format::Xml));
    }
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Caches"));
    ASSERT_TRUE(plist::writeFile(cache,
                                 plist::Dict{{"System", plist::Dict{}}, {"User", plist::Dict{{"u", 1}}}},
                                 plist::Format::Binary));
    // The child moves one bundle out of /Applications and back between rebuilds.
    killWhileWriting(
        [&](int i) {
            // A move that failed only leaves the same bundles in place for the next rebuild.
            foundation::ignore(foundation::files::rename(i % 2 ? "/Applications/App0.app" : "/App0.app",
                                                         i % 2 ? "/App0.app" : "/Applications/App0.app"));
            RebuildCache();
        },
        [&] {
            plist::ReadResult file = plist::readDictionary(cache);
            ASSERT_TRUE(file.ok()) << "the installation cache does not parse";
            const auto& dict = *file.value.get<plist::Dict>();
            EXPECT_EQ(dict.at("User"), plist::Value(plist::Dict{{"u", 1}}));
            const auto* system = dict.at("System").get<plist::Dict>();
            ASSERT_TRUE(system);
            EXPECT_TRUE(system->empty() || system->size() == 149 || system->size() == 150) << system->size();
        });
}
