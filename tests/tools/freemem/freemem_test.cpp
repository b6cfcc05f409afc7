// freemem with the host's figures injected, and the zero fill checked page by page.
#include "freemem.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <limits>
#include <string>
#include <vector>

#include "foundation/host_memory.h"
#include "foundation/log.h"

namespace {

class FreememTest : public ::testing::Test {
  protected:
    void SetUp() override {
        foundation::setLogToSyslog(false);
        foundation::setLogCapture([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        foundation::setLogCapture({});
        foundation::setHostMemoryForTesting(std::nullopt);
    }
    static void inject(std::uint64_t page, std::uint64_t freePages, std::uint64_t inactive) {
        foundation::setHostMemoryForTesting(foundation::HostMemory{page, freePages, inactive});
    }
    std::vector<std::string> lines_;
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST_F(FreememTest, TakesFreePlusInactivePagesAndLogsTheCount) {
    inject(4096, 1000, 500);
    EXPECT_EQ(GetBytesToMalloc(), 6144000);
    EXPECT_EQ(FreeMemory(), 0);
    EXPECT_EQ(lines_, std::vector<std::string>{"Processing 6144000 bytes\n"});
}

TEST_F(FreememTest, NothingFreeTakesZeroBytes) {
    inject(4096, 0, 0);
    EXPECT_EQ(GetBytesToMalloc(), 0);
    EXPECT_EQ(FreeMemory(), 0);
    // The allocator may or may not hand out a block for zero bytes; when it does, the line says 0.
    EXPECT_TRUE(lines_.empty() || lines_ == std::vector<std::string>{"Processing 0 bytes\n"});
}

TEST_F(FreememTest, ProductsBeyond32BitsAreCappedNotWrapped) {
    inject(4096, 524288, 0);  // exactly 2 GiB: one more than the cap
    EXPECT_EQ(GetBytesToMalloc(), kMax);
    inject(4096, 1048576, 0);  // 4 GiB wraps to 0 in 32 bits
    EXPECT_EQ(GetBytesToMalloc(), kMax);
    inject(16384, 4000000, 3000000);  // a large host
    EXPECT_EQ(GetBytesToMalloc(), kMax);
    inject(std::numeric_limits<std::uint64_t>::max(), 2, 0);  // even 64 bits overflow
    EXPECT_EQ(GetBytesToMalloc(), kMax);
    inject(4096, std::numeric_limits<std::uint64_t>::max(), 1);
    EXPECT_EQ(GetBytesToMalloc(), kMax);
    inject(1, kMax, 0);  // the cap itself is still taken exactly
    EXPECT_EQ(GetBytesToMalloc(), kMax);
}

TEST_F(FreememTest, ZeroFillMakesEveryPageResident) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = 256;
    void* block = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(block, pages * page, resident.data()), 0);
    size_t before = 0;
    for (unsigned char r : resident) before += r & 1;
    EXPECT_LT(before, pages) << "a fresh mapping is not backed yet";

    ZeroFill(block, pages * page);
    ASSERT_EQ(mincore(block, pages * page, resident.data()), 0);
    for (size_t i = 0; i < pages; ++i) EXPECT_EQ(resident[i] & 1, 1) << "page " << i;
    munmap(block, pages * page);
}

TEST_F(FreememTest, ReadsTheHostsFigures) {
    foundation::HostMemory host = foundation::hostMemory();
    EXPECT_EQ(host.pageSize, static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_GT(host.freePages + host.inactivePages, 0u);
}

}  // namespace
