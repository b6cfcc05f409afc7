// freemem's zero fill against memset of the same block in this program (the floor). Both write a block that
// was already touched once, so the figure is the fill itself, not the kernel handing out fresh pages; a
// second line times a fresh block each round, which is what freemem really does.
#include "freemem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bench_util.h"

namespace {

constexpr std::size_t kBytes = 256u << 20;
constexpr int kRounds = 5;

void line(const char* name, double ours, double floor) {
    bench::report(name, ours, "memset (floor)", floor, 1.2);
    std::printf("%-34s %9.2f GB/s  vs memset %9.2f GB/s\n", "", kBytes / ours / 1e6, kBytes / floor / 1e6);
}

}  // namespace

int main() {
    char* block = static_cast<char*>(std::malloc(kBytes));
    if (!block) return 1;
    std::memset(block, 1, kBytes);
    double floor = bench::bestMs(kRounds, [&] {
        std::memset(block, 0, kBytes);
        asm volatile("" : : "r"(block) : "memory");
    });
    double ours = bench::bestMs(kRounds, [&] { ZeroFill(block, kBytes); });
    std::free(block);
    line("freemem zero fill (warm)", ours, floor);

    auto fresh = [](bool useZeroFill) {
        return bench::bestMs(kRounds, [&] {
            char* b = static_cast<char*>(std::malloc(kBytes));
            if (useZeroFill) {
                ZeroFill(b, kBytes);
            } else {
                asm volatile("" : : "r"(b) : "memory");  // no folding malloc and memset into calloc
                std::memset(b, 0, kBytes);
                asm volatile("" : : "r"(b) : "memory");
            }
            std::free(b);
        });
    };
    double freshFloor = fresh(false);
    double freshOurs = fresh(true);
    line("freemem zero fill (fresh pages)", freshOurs, freshFloor);
    return 0;
}
