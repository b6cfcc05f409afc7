// A writer killed at any moment leaves either the old or the new file, never a torn one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "support/temp_root.h"

namespace plist = foundation::plist;

namespace {

// Version n: a dictionary big enough that a write takes several system calls.
plist::Value version(int n) {
    plist::Array items;
    for (int i = 0; i < 2000; ++i) items.push_back("item " + std::to_string(n) + "-" + std::to_string(i));
    return plist::Dict{{"Version", n}, {"Items", items}};
}

void sleepMicroseconds(long us) {
    timespec ts{us / 1000000, (us % 1000000) * 1000};
    nanosleep(&ts, nullptr);
}

}  // namespace

TEST(AtomicWrite, KilledWriterNeverLeavesATornFile) {
    test_support::TempRoot root;
    const char* path = "/var/mobile/Library/Preferences/com.marlowe.togglepane.plist";
    ASSERT_TRUE(foundation::files::mkdirs("/var/mobile/Library/Preferences"));
    ASSERT_TRUE(plist::writeFile(path, version(0), plist::Format::Binary));

    std::mt19937 random(12345);
    for (int round = 0; round < 25; ++round) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            for (int n = 1;; ++n) {
                // Killed mid-write: the parent judges the file.
                foundation::ignore(
                    plist::writeFile(path, version(n), n % 2 ? plist::Format::Binary : plist::Format::Xml));
                if (n == 1) (void)!write(progress[1], "w", 1);
            }
        }
        close(progress[1]);
        // Once the first write is done, the kill lands somewhere in a later one.
        char done = 0;
        ASSERT_EQ(read(progress[0], &done, 1), 1);
        close(progress[0]);
        sleepMicroseconds(std::uniform_int_distribution<long>(0, 20000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        foundation::Result<plist::View> result = plist::readDictionary(path);
        ASSERT_TRUE(result.ok()) << "round " << round;
        const plist::Dict& dict = *result->get<plist::Dict>();
        std::int64_t n = *dict.at("Version").get<std::int64_t>();
        EXPECT_GE(n, 1) << "round " << round;
        EXPECT_EQ(*result, version(static_cast<int>(n))) << "round " << round;
    }
}
