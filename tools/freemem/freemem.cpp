#include "freemem.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "foundation/host_memory.h"
#include "foundation/log.h"

std::int32_t GetBytesToMalloc() {
    const foundation::HostMemory host = foundation::hostMemory();
    constexpr std::uint64_t cap = std::numeric_limits<std::int32_t>::max();
    std::uint64_t pages = 0;
    std::uint64_t bytes = 0;
    if (__builtin_add_overflow(host.freePages, host.inactivePages, &pages) ||
        __builtin_mul_overflow(host.pageSize, pages, &bytes) || bytes > cap) {
        return static_cast<std::int32_t>(cap);
    }
    return static_cast<std::int32_t>(bytes);
}

void ZeroFill(void* block, std::size_t bytes) {
    // Before the fill, the block escapes into an opaque statement that may have written it: the compiler can
    // neither fold malloc+memset into a calloc (which leaves fresh pages untouched) nor assume the block is
    // already zero. After it, the block is read by one: the fill is not a dead store before free().
    asm volatile("" : : "r"(block) : "memory");
    std::memset(block, 0, bytes);
    asm volatile("" : : "r"(block) : "memory");
}

int FreeMemory() {
    const std::int32_t bytes = GetBytesToMalloc();
    void* block = std::malloc(static_cast<std::size_t>(bytes));
    if (block == nullptr) return 0;  // not enough memory to take: nothing to give back, silently
    foundation::log("Processing " + std::to_string(bytes) + " bytes\n");
    ZeroFill(block, static_cast<std::size_t>(bytes));
    std::free(block);
    return 0;
}
