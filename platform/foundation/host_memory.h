// What the host says about its memory: the page size and how many pages are free or inactive (pages the
// system could hand out at once or reclaim from caches). Tests inject their own figures.
#pragma once
#include <cstdint>
#include <optional>

namespace foundation {

struct HostMemory {
    std::uint64_t pageSize = 0;       // bytes
    std::uint64_t freePages = 0;      // unused pages
    std::uint64_t inactivePages = 0;  // cached pages the system can reclaim
};

// The host's figures. On Linux: the kernel's page size, and MemFree and Inactive of /proc/meminfo in pages.
// Fields that cannot be read are 0.
HostMemory hostMemory();

// Replaces what hostMemory() reports until called again with nullopt. For tests.
void setHostMemoryForTesting(std::optional<HostMemory> figures);

}  // namespace foundation
