// A full disk, made with a file-size limit in a child (mounting a small file system is not allowed
// everywhere): every write of a file the system owns must fail cleanly, leave the old file whole, and say
// in a log line which file it could not write.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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

constexpr rlim_t kLimit = 16384;

struct Outcome {
    bool exited = false;
    int code = -1;       // 0: the write reported success, 1: failure
    std::string logged;  // every log line of the child
};

// Runs `write` in a child that may not grow a file beyond kLimit bytes (SIGXFSZ ignored, so the write sees
// EFBIG instead of dying). The child answers with its status and its log lines.
Outcome underFullDisk(const std::function<bool()>& write) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string lines;
        foundation::setLogCapture([&](const std::string& line) { lines += line + "\n"; });
        bool ok = write();
        (void)!::write(pipeFds[1], lines.data(), lines.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeFds[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) outcome.logged.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string big(char fill) {
    return std::string(kLimit * 2, fill);
}

}  // namespace

TEST(FullDisk, PreferencesKeepTheirOldFile) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    const std::string path = "/var/mobile/Library/Preferences/com.marlowe.togglepane.plist";
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Preferences"));
    {
        foundation::Defaults defaults("com.marlowe.togglepane");
        defaults.setString("Theme", "Paper");
        ASSERT_TRUE(defaults.synchronize());
    }
    const std::string before = root.read(path);
    Outcome outcome = underFullDisk([] {
        foundation::Defaults defaults("com.marlowe.togglepane");
        defaults.setString("Blob", big('p'));
        return bool(defaults.synchronize());
    });
    ASSERT_TRUE(outcome.exited) << "the writer died instead of failing";
    EXPECT_EQ(outcome.code, 1) << "the write reported success";
    EXPECT_EQ(root.read(path), before);
    EXPECT_NE(outcome.logged.find("com.marlowe.togglepane.plist: File too large"), std::string::npos)
        << outcome.logged;
    EXPECT_EQ(foundation::Defaults("com.marlowe.togglepane").stringValue("Theme"), "Paper");
    // No temporary file is left next to the preferences.
    for (const auto& name : foundation::files::listForShowing("/var/mobile/Library/Preferences"))
        EXPECT_EQ(name, "com.marlowe.togglepane.plist");
}

TEST(FullDisk, SpringBoardFileHostsFileAndCacheKeepTheirOldFiles) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Preferences"));
    ASSERT_TRUE(togglepane::springboard::writePreferences({{"SBShowRSSI", true}}));
    root.write("/etc/hosts", "127.0.0.1\tlocalhost\n");
    root.write("/System/Library/CoreServices/SystemVersion.plist",
               plist::serialize(plist::Dict{{"ProductVersion", "3.1.3"}}, plist::Format::Xml));
    for (int i = 0; i < 20; ++i) {
        const std::string bundle = "/Applications/A" + std::to_string(i) + ".app";
        ASSERT_TRUE(foundation::files::mkdirs(bundle));
        ASSERT_TRUE(plist::writeFile(
            bundle + "/Info.plist",
            plist::Dict{{"CFBundleIdentifier", "a" + std::to_string(i)}, {"Padding", std::string(2000, 'x')}},
            plist::Format::Xml));
    }
    const std::string cache = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Caches"));
    ASSERT_TRUE(plist::writeFile(cache, plist::Dict{{"System", plist::Dict{}}}, plist::Format::Xml));
    const std::string springboardBefore = root.read(togglepane::springboard::kPreferencesPath);
    const std::string hostsBefore = root.read("/etc/hosts");
    const std::string cacheBefore = root.read(cache);

    Outcome springboard = underFullDisk([] {
        return bool(togglepane::springboard::writePreferences({{"SBFakeCarrier", big('c')}}));
    });
    Outcome hosts = underFullDisk(
        [] { return bool(togglepane::hosts::appendLine("/etc/hosts.new", "/etc/hosts", big('h') + "\n")); });
    Outcome rebuild = underFullDisk([] {
        RebuildCache();
        return true;  // the cache step reports nothing; the file tells
    });

    for (const Outcome* outcome : {&springboard, &hosts, &rebuild}) ASSERT_TRUE(outcome->exited);
    EXPECT_EQ(springboard.code, 1);
    EXPECT_EQ(hosts.code, 1);
    EXPECT_EQ(root.read(togglepane::springboard::kPreferencesPath), springboardBefore);
    EXPECT_EQ(root.read("/etc/hosts"), hostsBefore);
    EXPECT_EQ(root.read(cache), cacheBefore);
    EXPECT_FALSE(foundation::files::exists("/etc/hosts.new"));
    EXPECT_NE(springboard.logged.find("com.apple.springboard.plist: File too large"), std::string::npos)
        << springboard.logged;
    EXPECT_NE(hosts.logged.find("hosts.new: File too large"), std::string::npos) << hosts.logged;
    EXPECT_NE(rebuild.logged.find("com.apple.mobile.installation.plist: File too large"), std::string::npos)
        << rebuild.logged;
}
