// What the file layer meets at a name is not always a file it made: a FIFO planted where the system reads,
// temporaries a killed writer left, a creation whose chown fails. None of them may hang a reader, pile up
// or leave a half-made file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "foundation/file_placement.h"
#include "foundation/files.h"
#include "foundation/notify.h"
#include "foundation/plist.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace files = foundation::files;
namespace fs = std::filesystem;

namespace {

void plantFifo(const test_support::TempRoot& root, const std::string& devicePath) {
    fs::create_directories(fs::path(root.real(devicePath)).parent_path());
    ASSERT_EQ(::mkfifo(root.real(devicePath).c_str(), 0666), 0) << devicePath;
}

std::vector<std::string> namesIn(const std::string& real) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(real)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void ageBy(const std::string& real, int seconds) {
    timeval now;
    ::gettimeofday(&now, nullptr);
    timeval then[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
    ASSERT_EQ(::utimes(real.c_str(), then), 0);
}

}  // namespace

TEST(FileKinds, AFifoWhereTheSystemReadsIsRefusedWithoutWaiting) {
    test_support::TempRoot root;
    const std::string preferences = "/var/mobile/Library/Preferences/com.marlowe.togglepane.plist";
    const std::string hosts = "/etc/hosts";
    const std::string infoPlist = "/Applications/Togglepane.app/Info.plist";
    for (const std::string& path : {preferences, hosts, infoPlist}) plantFifo(root, path);

    foundation::Result<std::string> prefs = foundation::Error();
    EXPECT_TRUE(test_support::returnsWithoutAWriter(root.real(preferences),
                                                    [&] { prefs = files::read(preferences); }));
    ASSERT_FALSE(prefs);
    EXPECT_EQ(prefs.error().code, foundation::ErrorCode::Refused);

    bool hostsOpened = true;
    EXPECT_TRUE(test_support::returnsWithoutAWriter(
        root.real(hosts), [&] { hostsOpened = files::openForReading(hosts).ok(); }));
    EXPECT_FALSE(hostsOpened);

    std::optional<foundation::ErrorCode> info;
    EXPECT_TRUE(test_support::returnsWithoutAWriter(root.real(infoPlist), [&] {
        auto read = foundation::plist::readFile(infoPlist);
        if (!read) info = read.error().code;
    }));
    ASSERT_TRUE(info.has_value());
    EXPECT_NE(*info, foundation::ErrorCode::NotFound);  // not missing: nothing is written over it
}

TEST(FileKinds, AFifoInTheNotificationRegistryHoldsNoPoster) {
    test_support::TempRoot root;
    // Named as a registration of a process that lives (this one), so the poster reads it.
    const std::string entry = "/var/run/notify/" + std::to_string(::getpid()) + "-99";
    plantFifo(root, entry);
    bool posted = false;
    EXPECT_TRUE(test_support::returnsWithoutAWriter(
        root.real(entry), [&] { posted = foundation::notifyPost("com.togglepane.test").ok(); }));
    EXPECT_TRUE(posted);
}

TEST(FileKinds, TheNextWriteRemovesTemporariesAKilledWriterLeft) {
    test_support::TempRoot root;
    ASSERT_TRUE(files::mkdirs("/var/mobile"));
    const std::string folder = root.real("/var/mobile");
    auto plant = [&](const std::string& name, int ageSeconds) {
        std::ofstream(folder + "/" + name) << "partial";
        ageBy(folder + "/" + name, ageSeconds);
    };
    plant(".prefs.plist.tmp-Ab3dEf9H", 3600);  // a writer killed an hour ago
    plant(".prefs.plist.tmp-zzzzzzzz", 3600);  // and another
    plant(".prefs.plist.tmp-Live0001", 0);     // a writer that may still be at work
    plant(".other.plist.tmp-Ab3dEf9H", 3600);  // another file's: not this write's business
    plant(".prefs.plist.tmp-short", 3600);     // not a name the layer makes
    plant("prefs.plist.tmp-Ab3dEf9H", 3600);   // nor this
    ASSERT_EQ(::mkfifo((folder + "/.prefs.plist.tmp-Fifo0001").c_str(), 0600), 0);
    ageBy(folder + "/.prefs.plist.tmp-Fifo0001", 3600);

    ASSERT_TRUE(files::writeAtomic("/var/mobile/prefs.plist", "new"));
    EXPECT_EQ(namesIn(folder),
              (std::vector<std::string>{".other.plist.tmp-Ab3dEf9H", ".prefs.plist.tmp-Fifo0001",
                                        ".prefs.plist.tmp-Live0001", ".prefs.plist.tmp-short", "prefs.plist",
                                        "prefs.plist.tmp-Ab3dEf9H"}));
    EXPECT_EQ(*files::read("/var/mobile/prefs.plist"), "new");
}

TEST(FileKinds, ATemporaryALiveWriterHoldsIsKeptHoweverOld) {
    test_support::TempRoot root;
    ASSERT_TRUE(files::mkdirs("/var/mobile"));
    const std::string temporary = root.real("/var/mobile/.prefs.plist.tmp-Slow0001");
    files::Fd held(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    ASSERT_GE(held.get(), 0);
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);  // as a writer of the layer holds its temporary
    ageBy(temporary, 3600);
    ASSERT_TRUE(files::writeAtomic("/var/mobile/prefs.plist", "new"));
    EXPECT_TRUE(fs::exists(temporary));
}

TEST(FileKinds, TemporaryNamesAreRecognisedExactly) {
    EXPECT_TRUE(files::isTemporaryOf(".a.tmp-Ab3dEf9H", "a"));
    EXPECT_FALSE(files::isTemporaryOf(".a.tmp-Ab3dEf9", "a"));
    EXPECT_FALSE(files::isTemporaryOf(".a.tmp-Ab3dEf9H0", "a"));
    EXPECT_FALSE(files::isTemporaryOf(".a.tmp-Ab3d-f9H", "a"));
    EXPECT_FALSE(files::isTemporaryOf(".ab.tmp-Ab3dEf9H", "a"));
    EXPECT_FALSE(files::isTemporaryOf(std::string(".a.tmp-Ab3d\0f9H", 15), "a"));
}

TEST(FileKinds, CreateFreshWhoseChownFailsLeavesNoFile) {
    test_support::TempRoot root;
    ASSERT_TRUE(files::mkdirs("/tmp"));
    ASSERT_TRUE(files::chmod("/tmp", 0777));
    ASSERT_TRUE(files::writeAtomic("/tmp/old", "old"));
    files::isDirectory("/");  // opens the root's descriptor here, for the child to inherit
    // Root may give a file to anyone; an unprivileged user may not, so its chown to root fails.
    pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
        const files::Owner rootOwner{0, 0};
        bool refusedNew = !files::createFresh("/tmp/new", "partial", 0644, rootOwner);
        bool refusedOld = !files::createFresh("/tmp/old", "partial", 0644, rootOwner);
        ::_exit(refusedNew && refusedOld ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 125) << "could not become an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a chown to root succeeded";
    EXPECT_EQ(namesIn(root.real("/tmp")), (std::vector<std::string>{"old"}));
    EXPECT_EQ(*files::read("/tmp/old"), "old");
}
