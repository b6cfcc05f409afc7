/*
 * Gives the host's page size and its free and inactive page counts, read afresh from /proc/meminfo
 * on each call unless tests have injected figures. The injected value is shared state behind one
 * mutex, which both functions take.
 */
#include "foundation/host_memory.h"

#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

namespace foundation {
namespace {

std::mutex injectedMutex;
std::optional<HostMemory> injected;

// Value of a "Name:   12345 kB" line of /proc/meminfo, in bytes; 0 when absent.
std::uint64_t meminfoBytes(const std::string& meminfo, const std::string& name) {
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        // Matches "Name:" so that "Inactive" skips lines such as "Inactive(anon):".
        if (line.compare(0, name.size() + 1, name + ":") != 0) continue;
        std::istringstream fields(line.substr(name.size() + 1));
        std::uint64_t value = 0;
        std::string unit;
        if (!(fields >> value)) return 0;
        fields >> unit;
        // "MemFree:   2048 kB" gives 2097152 bytes, which is 512 pages of 4096 bytes.
        return unit == "kB" ? value * 1024 : value;
    }
    return 0;
}

}  // namespace

HostMemory hostMemory() {
    {
        std::lock_guard lock(injectedMutex);
        if (injected) return *injected;
    }
    HostMemory figures;
    long pageSize = sysconf(_SC_PAGESIZE);
    figures.pageSize = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 0;
    std::ifstream file("/proc/meminfo");
    std::stringstream text;
    text << file.rdbuf();
    // Without a page size the page counts stay 0 rather than dividing by zero.
    if (figures.pageSize > 0) {
        figures.freePages = meminfoBytes(text.str(), "MemFree") / figures.pageSize;
        figures.inactivePages = meminfoBytes(text.str(), "Inactive") / figures.pageSize;
    }
    return figures;
}

void setHostMemoryForTesting(std::optional<HostMemory> figures) {
    std::lock_guard lock(injectedMutex);
    injected = figures;
}

}  // namespace foundation
