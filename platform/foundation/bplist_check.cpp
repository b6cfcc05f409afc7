#include "foundation/bplist_check.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace foundation::plist {

namespace {

constexpr size_t kTrailerSize = 32;
constexpr size_t kHeaderSize = 8;
constexpr int kMaxDepth = 256;
// Shared references expand into copies, so a small file could otherwise describe an enormous value.
constexpr uint64_t kMaxExpandedValues = 1u << 20;
// Marks for this many objects are kept between checks on a thread (1 MB); a larger file's are let go.
constexpr size_t kKeptMarks = 1u << 18;

// Words are read whole, even when fewer of their bytes are wanted. This never leaves the buffer: whatever is
// read lies before the trailer's 32 bytes (an object before the offset table, an entry of the table, or a
// field of the trailer itself), so the 8 bytes from any byte read are still inside it.

// The 8 bytes at p, the first one lowest.
uint64_t loadWord(const unsigned char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// The 8 bytes at p as a big-endian integer.
uint64_t loadBigEndian(const unsigned char* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

// The big-endian integer of `size` bytes (1 to 8) at p.
uint64_t readBigEndian(const unsigned char* p, unsigned size) {
    return loadBigEndian(p) >> (64 - 8 * size);
}

// The bits of the first n bytes (1 to 7) of a word from loadWord.
uint64_t firstBytes(uint64_t n) {
    return (uint64_t(1) << (8 * n)) - 1;
}

// Whether any of the words covering n bytes at p (n >= 8) gives `test` a nonzero result. The last word is
// the one ending at the last byte, so no byte after the text is looked at.
template <typename Test>
uint64_t anyWord(const unsigned char* p, uint64_t n, Test test) {
    uint64_t found = 0;
    for (uint64_t i = 0; i + 8 < n; i += 8) found |= test(loadWord(p + i));
    return found | test(loadWord(p + n - 8));
}

// The tests below are exact for "any": a borrow only runs on into the bytes or units after the one that
// caused it, which is itself found. So the bytes after a short text can be masked off afterwards.

// Whether an ASCII text has a zero byte or one with its top bit set.
bool hasNulOrHighByte(const unsigned char* p, uint64_t n) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
    auto test = [](uint64_t word) { return ((word - kOnes) | word) & kTops; };
    if (n >= 8) return anyWord(p, n, test) != 0;
    return n != 0 && (test(loadWord(p)) & firstBytes(n)) != 0;
}

// Whether a UTF-16 text of n units has U+0000 or a surrogate. Each 16-bit lane of a word from loadWord holds
// one big-endian unit with its bytes swapped: the unit's high byte is the lane's low one.
bool hasNulOrSurrogate(const unsigned char* p, uint64_t units) {
    constexpr uint64_t kOnes = 0x0001000100010001ull, kTops = 0x8000800080008000ull;
    auto zeroLanes = [](uint64_t word) { return (word - kOnes) & ~word & kTops; };
    // A surrogate's high byte is 0xD8 to 0xDF: such a lane becomes zero.
    auto test = [&](uint64_t word) {
        return zeroLanes(word) | zeroLanes((word & 0x00F800F800F800F8ull) ^ 0x00D800D800D800D8ull);
    };
    if (units >= 4) return anyWord(p, 2 * units, test) != 0;
    return units != 0 && (test(loadWord(p)) & firstBytes(2 * units)) != 0;
}

bool hasNulUnit(const unsigned char* p, uint64_t units) {
    for (uint64_t i = 0; i < units; ++i)
        if (p[2 * i] == 0 && p[2 * i + 1] == 0) return true;
    return false;
}

class Checker {
  public:
    Checker(std::string_view bytes, std::vector<uint32_t>* marks)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()), marks_(*marks) {}

    bool run() {
        if (size_ < kHeaderSize + kTrailerSize + 1) return false;
        if (std::string_view(reinterpret_cast<const char*>(data_), kHeaderSize) != "bplist00") return false;
        const unsigned char* trailer = data_ + size_ - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        count_ = readBigEndian(trailer + 8, 8);
        uint64_t top = readBigEndian(trailer + 16, 8);
        tableStart_ = readBigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
        if (count_ == 0 || top >= count_) return false;
        if (tableStart_ < kHeaderSize || tableStart_ > size_ - kTrailerSize) return false;
        if (count_ > (size_ - kTrailerSize - tableStart_) / offsetSize_) return false;
        if (refSize_ < 8 && count_ > (uint64_t(1) << (8 * refSize_))) return false;
        table_ = data_ + tableStart_;
        offsetShift_ = 64 - 8 * offsetSize_;
        refShift_ = 64 - 8 * refSize_;
        marks_.assign(count_, kUnseen);
        mark_ = marks_.data();
        return walk(top);
    }

    // Whether every text seen is UTF-8 without NUL and no uid was seen.
    bool plain() const { return plain_; }

  private:
    // Per object: kUnseen, kVisiting (a container whose children are being checked) or, once checked, kDone
    // with the number of values it expands to in the low bits, kSoundKey added when it is a sound key.
    static constexpr uint32_t kUnseen = 0, kVisiting = uint32_t(1) << 30, kDone = uint32_t(1) << 31;
    static constexpr uint32_t kSoundKey = kDone | kVisiting, kExpandedMask = kVisiting - 1;
    // A value that was checked stays within kMaxExpandedValues, so its count fits below the state bits.
    static_assert(kMaxExpandedValues < kExpandedMask);

    // A container whose children are being checked, while one of them is.
    struct Frame {
        uint64_t index;
        const unsigned char* next;  // its next child's reference
        const unsigned char* end;   // after its last reference
        uint64_t below;             // the values its children checked so far expand to
    };

    static bool isContainer(unsigned char marker) { return marker >> 4 == 0xA || marker >> 4 == 0xD; }

    // A reference of RefSize bytes, or of refSize_ bytes when RefSize is 0.
    template <unsigned RefSize>
    uint64_t refAt(const unsigned char* p) const {
        if constexpr (RefSize == 1) return p[0];
        if constexpr (RefSize == 2) return (uint64_t(p[0]) << 8) | p[1];
        return loadBigEndian(p) >> refShift_;
    }

    bool walk(uint64_t top) {
        if (refSize_ == 1) return walk<1>(top);
        if (refSize_ == 2) return walk<2>(top);
        return walk<0>(top);
    }

    // Checks every object reachable from `top`, depth first, with a stack of its own rather than recursion:
    // a walk through a file of many small containers is mostly stepping in and out of them.
    //
    // The expanded count of a container is compared with kMaxExpandedValues once all its children are
    // counted: it has at most kMaxExpandedValues references (each counts at least one), each counting at most
    // kMaxExpandedValues, so the sum cannot overflow on the way.
    template <unsigned RefSize>
    bool walk(uint64_t top) {
        uint64_t offset;
        if (!offsetOf(top, &offset)) return false;
        if (!isContainer(data_[offset])) return soundLeaf(offset);
        const unsigned refSize = RefSize != 0 ? RefSize : refSize_;
        const uint64_t count = count_;
        uint32_t* const mark = mark_;
        Frame stack[kMaxDepth];
        int depth = 0;
        // The container being checked: its index, references still to follow and what they expand to.
        uint64_t index = top, below;
        const unsigned char *next, *end;
        for (;;) {
            // Start on the container `index` at `offset`, at `depth`.
            const bool dict = data_[offset] >> 4 == 0xD;
            uint64_t length, body;
            if (!lengthOf(offset, &length, &body)) return false;
            const uint64_t refs = dict ? length * 2 : length;
            if (length > tableStart_ || !fits(body, refs * refSize)) return false;
            if (refs > kMaxExpandedValues) return false;
            if (refs != 0 && depth >= kMaxDepth) return false;  // its children would lie too deep
            mark[index] = kVisiting;
            next = data_ + body;
            end = next + refs * refSize;
            below = 0;
            if (dict) {
                // A key is shared by every dictionary that uses it: its text is checked once. Keys are
                // strings, one value each.
                for (const unsigned char* keysEnd = next + length * refSize; next != keysEnd;
                     next += refSize) {
                    const uint64_t child = refAt<RefSize>(next);
                    if (child >= count) return false;
                    if (mark[child] >= kSoundKey) continue;
                    if (!isSoundKey(child)) return false;
                    mark[child] = kSoundKey | 1;
                }
                below = length;
            }
            // Its children, until one is a container not met before.
            for (;;) {
                if (next == end) {
                    const uint64_t mine = below + 1;
                    if (mine > kMaxExpandedValues) return false;
                    mark[index] = kDone | uint32_t(mine);
                    if (depth == 0) return true;
                    const Frame& outer = stack[--depth];
                    index = outer.index;
                    next = outer.next;
                    end = outer.end;
                    below = outer.below + mine;
                    continue;
                }
                const uint64_t child = refAt<RefSize>(next);
                next += refSize;
                if (child >= count) return false;
                const uint32_t childMark = mark[child];
                if (childMark & kDone) {
                    below += childMark & kExpandedMask;
                    continue;
                }
                if (childMark == kVisiting) return false;  // a container inside itself
                if (!offsetOf(child, &offset)) return false;
                if (isContainer(data_[offset])) {
                    stack[depth++] = Frame{index, next, end, below};
                    index = child;
                    break;
                }
                if (!soundLeaf(offset)) return false;
                mark[child] = kDone | 1;
                ++below;
            }
        }
    }

    bool offsetOf(uint64_t index, uint64_t* offset) const {
        *offset = loadBigEndian(table_ + index * offsetSize_) >> offsetShift_;
        return *offset >= kHeaderSize && *offset < tableStart_;
    }

    // Bytes [at, at + n) must lie before the offset table.
    bool fits(uint64_t at, uint64_t n) const { return at <= tableStart_ && n <= tableStart_ - at; }

    // The element count of data, strings and containers: the low nibble, or a following integer object.
    bool lengthOf(uint64_t offset, uint64_t* length, uint64_t* body) const {
        const unsigned info = data_[offset] & 0x0f;
        if (info != 0x0f) {
            *length = info;
            *body = offset + 1;
            return true;
        }
        const unsigned char marker = data_[offset + 1];     // inside the buffer, if not before the table
        if (marker == 0x10 && offset + 3 <= tableStart_) {  // the usual one-byte count
            *length = data_[offset + 2];
            *body = offset + 3;
            return true;
        }
        if (!fits(offset + 1, 1)) return false;
        if ((marker & 0xf0) != 0x10 || (marker & 0x0f) > 3) return false;
        const unsigned intSize = 1u << (marker & 0x0f);
        if (!fits(offset + 2, intSize)) return false;
        *length = readBigEndian(data_ + offset + 2, intSize);
        *body = offset + 2 + intSize;
        return true;
    }

    // An ASCII or UTF-16 string. A dictionary key must not hold NUL: the library asserts when it hands out
    // such a key. (This and soundLeaf are kept inline in the walk: most objects are short strings, whose
    // check costs little more than a call.)
    [[gnu::always_inline]] bool soundText(uint64_t offset, bool key) {
        uint64_t length, body;
        if (!lengthOf(offset, &length, &body)) return false;
        const unsigned char* text = data_ + body;
        if (data_[offset] >> 4 == 0x5) {
            if (!fits(body, length)) return false;
            if ((key || plain_) && hasNulOrHighByte(text, length)) {
                if (key && std::memchr(text, 0, length)) return false;
                plain_ = false;
            }
        } else {
            if (length > tableStart_ / 2 || !fits(body, length * 2)) return false;
            if ((key || plain_) && hasNulOrSurrogate(text, length)) {
                if (key && hasNulUnit(text, length)) return false;
                plain_ = false;
            }
        }
        return true;
    }

    bool isSoundKey(uint64_t index) {
        uint64_t offset;
        if (!offsetOf(index, &offset)) return false;
        const unsigned type = data_[offset] >> 4;
        return (type == 0x5 || type == 0x6) && soundText(offset, true);
    }

    // Anything but a container.
    [[gnu::always_inline]] bool soundLeaf(uint64_t offset) {
        const unsigned char marker = data_[offset];
        const unsigned info = marker & 0x0f;
        uint64_t length, body;
        switch (marker >> 4) {
            case 0x0:
                return marker == 0x08 || marker == 0x09;
            case 0x1:
                return info <= 4 && fits(offset + 1, uint64_t(1) << info);
            case 0x2:
                return (info == 2 || info == 3) && fits(offset + 1, uint64_t(1) << info);
            case 0x3:
                return marker == 0x33 && fits(offset + 1, 8);
            case 0x4:
                return lengthOf(offset, &length, &body) && fits(body, length);
            case 0x5:
            case 0x6:
                return soundText(offset, false);
            case 0x8:
                plain_ = false;
                return fits(offset + 1, info + 1);
            default:
                return false;
        }
    }

    const unsigned char* data_;
    size_t size_;
    bool plain_ = true;
    unsigned offsetSize_ = 0, refSize_ = 0, offsetShift_ = 0, refShift_ = 0;
    uint64_t count_ = 0, tableStart_ = 0;
    const unsigned char* table_ = nullptr;  // the offset table
    std::vector<uint32_t>& marks_;
    uint32_t* mark_ = nullptr;  // marks_.data()
};

}  // namespace

bool binaryLooksSound(std::string_view bytes, bool* writesAsRead) {
    // The marks are reused from one check to the next: a fresh block of this size at every read cost more
    // than the check itself, since the allocator first gathers up every small block freed since the last one.
    thread_local std::vector<uint32_t> marks;
    Checker checker(bytes, &marks);
    const bool sound = checker.run();
    if (writesAsRead) *writesAsRead = sound && checker.plain();
    if (marks.capacity() > kKeptMarks) std::vector<uint32_t>().swap(marks);
    return sound;
}

}  // namespace foundation::plist
