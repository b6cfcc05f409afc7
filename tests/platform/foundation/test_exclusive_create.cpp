// The file layer's exclusive creation against someone who plants a file at the very name it is about to
// create: a hard link to another file, which no "don't follow links" flag stops. The plant must make the
// creation try again, never be opened and written through.
//
// This program stands in for one call of the C library (the file layer is linked in statically, so this
// definition wins): getrandom, so the temporary's name can be known ahead. Unless a test arms it it does what
// the library does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/files.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace {

int predictableNames = 0;  // calls of getrandom still to answer with zeros
int randomCalls = 0;

}  // namespace

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    ++randomCalls;
    if (predictableNames > 0) {
        --predictableNames;
        std::memset(buffer, 0, length);
        return static_cast<ssize_t>(length);
    }
    return ::syscall(SYS_getrandom, buffer, length, flags);
}

namespace {

namespace files = foundation::files;
namespace fs = std::filesystem;
using test_support::slurp;

constexpr const char* kVictimText = "someone else's file, longer than what is written";

class PlantedFile : public ::testing::Test {
  protected:
    void SetUp() override {
        root_.write("/var/mobile/victim", kVictimText);
        victim_ = root_.real("/var/mobile/victim");
        victimMode_ = modeOf(victim_);
        randomCalls = 0;
    }
    void TearDown() override { predictableNames = 0; }
    static ino_t inodeOf(const std::string& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st.st_ino;
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    test_support::TempRoot root_;
    std::string victim_;
    mode_t victimMode_ = 0;
};

TEST_F(PlantedFile, AtTheTemporarysNameMakesTheWriteTakeAnotherName) {
    // With the kernel's randomness answered by zeros, the first temporary's name is known ahead.
    const std::string planted = "/var/mobile/.prefs.plist.tmp-aaaaaaaa";
    ASSERT_EQ(::link(victim_.c_str(), root_.real(planted).c_str()), 0);
    predictableNames = 1;

    ASSERT_TRUE(files::writeAtomic("/var/mobile/prefs.plist", "new"));
    EXPECT_GE(randomCalls, 2) << "the plant was not met: the temporary is named otherwise now";
    EXPECT_EQ(slurp(victim_), kVictimText);
    EXPECT_EQ(slurp(root_.real("/var/mobile/prefs.plist")), "new");
    EXPECT_NE(inodeOf(root_.real("/var/mobile/prefs.plist")), inodeOf(victim_));
    EXPECT_EQ(inodeOf(root_.real(planted)), inodeOf(victim_)) << "the plant is left as it was";
}

TEST_F(PlantedFile, AtTheNameOrItsTemporaryIsReplacedNeverReusedByAFreshFile) {
    // A fresh root-owned file is placed as every written file is: the plants at its name and at the
    // temporary's name known ahead are both links to someone else's file.
    root_.makeDirectories("/tmp");
    ASSERT_EQ(::link(victim_.c_str(), root_.real("/tmp/sshoff").c_str()), 0);
    ASSERT_EQ(::link(victim_.c_str(), root_.real("/tmp/.sshoff.tmp-aaaaaaaa").c_str()), 0);
    predictableNames = 1;

    ASSERT_TRUE(files::createFresh("/tmp/sshoff", "fresh", 0600));
    EXPECT_GE(randomCalls, 2) << "the plant was not met: the temporary is named otherwise now";
    EXPECT_EQ(slurp(victim_), kVictimText);
    EXPECT_EQ(slurp(root_.real("/tmp/sshoff")), "fresh");
    EXPECT_NE(inodeOf(root_.real("/tmp/sshoff")), inodeOf(victim_));
    EXPECT_EQ(modeOf(victim_), victimMode_) << "the victim's mode is its own";
    EXPECT_EQ(modeOf(root_.real("/tmp/sshoff")), 0600u);
}

}  // namespace
