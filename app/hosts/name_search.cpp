#include "name_search.h"

#include <string.h>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace togglepane::hosts {

namespace {

// Compares the name's first, middle and last bytes at sixteen (or, where the processor has the wider
// registers, thirty-two) positions at once and looks closer only where all three agree: in a hosts file,
// where most lines share the same few bytes, that rules out nearly every position (two bytes alone still let
// through one position per line of "127.0.0.1 adsN.tracker.example" for "r.admob.com"). A library search by
// one byte's rarity stalls on files whose lines all hold that byte. Each returns the first occurrence that
// starts before the last whole block, or npos with `*done` set to where the block-wise search stopped.
#if defined(__x86_64__)
__attribute__((target("avx2"))) std::size_t findWide(const char* text, std::size_t size,
                                                     std::string_view name, std::size_t* done) {
    const std::size_t n = name.size(), mid = n / 2;
    const __m256i first = _mm256_set1_epi8(name.front());
    const __m256i middle = _mm256_set1_epi8(name[mid]);
    const __m256i last = _mm256_set1_epi8(name.back());
    std::size_t i = 0;
    for (; i + n - 1 + 32 <= size; i += 32) {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const __m256i centre = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + mid));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + n - 1));
        const __m256i all =
            _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(head, first), _mm256_cmpeq_epi8(tail, last)),
                             _mm256_cmpeq_epi8(centre, middle));
        unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(all));
        while (mask != 0) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (::memcmp(text + at + 1, name.data() + 1, n - 2) == 0) return at;
            mask &= mask - 1;
        }
    }
    *done = i;
    return std::string_view::npos;
}

bool hasWideRegisters() {
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#endif

#if defined(__SSE2__)
std::size_t findNarrow(const char* text, std::size_t size, std::string_view name, std::size_t* done) {
    const std::size_t n = name.size(), mid = n / 2;
    const __m128i first = _mm_set1_epi8(name.front());
    const __m128i middle = _mm_set1_epi8(name[mid]);
    const __m128i last = _mm_set1_epi8(name.back());
    std::size_t i = 0;
    for (; i + n - 1 + 16 <= size; i += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i centre = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + mid));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + n - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(head, first), _mm_cmpeq_epi8(tail, last));
        unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(both, _mm_cmpeq_epi8(centre, middle))));
        while (mask != 0) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (::memcmp(text + at + 1, name.data() + 1, n - 2) == 0) return at;
            mask &= mask - 1;
        }
    }
    *done = i;
    return std::string_view::npos;
}
#endif

std::size_t findFrom(const char* text, std::size_t size, std::string_view name) {
    const std::size_t n = name.size();
    std::size_t i = 0;
    if (n >= 2) {
#if defined(__x86_64__)
        if (hasWideRegisters()) {
            const std::size_t at = findWide(text, size, name, &i);
            if (at != std::string_view::npos) return at;
        }
#endif
#if defined(__SSE2__)
        std::size_t rest = 0;
        const std::size_t at = findNarrow(text + i, size - i, name, &rest);
        if (at != std::string_view::npos) return i + at;
        i += rest;
#endif
    }
    if (i + n > size) return std::string_view::npos;
    const void* found = ::memmem(text + i, size - i, name.data(), n);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : std::string_view::npos;
}

}  // namespace

std::size_t findName(std::string_view text, std::string_view name, std::size_t from) {
    if (name.empty() || from > text.size()) return std::string_view::npos;
    const std::size_t at = findFrom(text.data() + from, text.size() - from, name);
    return at == std::string_view::npos ? at : from + at;
}

}  // namespace togglepane::hosts
