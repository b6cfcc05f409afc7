#include "foundation/bplist_check.h"

#include <cstdint>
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

uint64_t readBigEndian(const unsigned char* p, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value = (value << 8) | p[i];
    return value;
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
        marks_.assign(count_, 0);
        uint64_t total = 0;
        return visit(top, 0, &total);
    }

  private:
    unsigned stateOf(uint64_t index) const { return marks_[index] >> kStateShift; }
    void setState(uint64_t index, unsigned state) {
        marks_[index] = (marks_[index] & kExpandedMask) | (uint32_t(state) << kStateShift);
    }

    bool offsetOf(uint64_t index, uint64_t* offset) const {
        *offset = readBigEndian(data_ + tableStart_ + index * offsetSize_, offsetSize_);
        return *offset >= kHeaderSize && *offset < tableStart_;
    }

    // Bytes [at, at + n) must lie before the offset table.
    bool fits(uint64_t at, uint64_t n) const { return at <= tableStart_ && n <= tableStart_ - at; }

    // The element count of data, strings and containers: the low nibble, or a following integer object.
    bool lengthOf(uint64_t offset, uint64_t* length, uint64_t* body) const {
        unsigned info = data_[offset] & 0x0f;
        *body = offset + 1;
        if (info != 0x0f) {
            *length = info;
            return true;
        }
        if (!fits(offset + 1, 1)) return false;
        unsigned char marker = data_[offset + 1];
        if ((marker & 0xf0) != 0x10 || (marker & 0x0f) > 3) return false;
        size_t intSize = size_t(1) << (marker & 0x0f);
        if (!fits(offset + 2, intSize)) return false;
        *length = readBigEndian(data_ + offset + 2, intSize);
        *body = offset + 2 + intSize;
        return true;
    }

    // Dictionary keys must be strings without NUL: the library asserts when it hands out such a key.
    bool isSoundKey(uint64_t index) const {
        uint64_t offset, length, body;
        if (!offsetOf(index, &offset)) return false;
        unsigned type = data_[offset] >> 4;
        if ((type != 0x5 && type != 0x6) || !lengthOf(offset, &length, &body)) return false;
        uint64_t unit = type == 0x6 ? 2 : 1;
        if (length > tableStart_ || !fits(body, length * unit)) return false;
        for (uint64_t i = 0; i < length; ++i) {
            const unsigned char* p = data_ + body + i * unit;
            if (p[0] == 0 && (unit == 1 || p[1] == 0)) return false;
        }
        return true;
    }

    bool addExpanded(uint64_t* total, uint64_t n) {
        *total += n;
        return *total <= kMaxExpandedValues;
    }

    bool visit(uint64_t index, int depth, uint64_t* total) {
        if (depth > kMaxDepth) return false;
        if (stateOf(index) == kVisiting) return false;  // a container inside itself
        if (stateOf(index) >= kDone) return addExpanded(total, marks_[index] & kExpandedMask);
        uint64_t offset;
        if (!offsetOf(index, &offset)) return false;
        unsigned char marker = data_[offset];
        unsigned type = marker >> 4, info = marker & 0x0f;
        uint64_t length = 0, body = 0;
        uint64_t mine = 1;
        switch (type) {
            case 0x0:
                if (marker != 0x08 && marker != 0x09) return false;
                break;
            case 0x1:
                if (info > 4 || !fits(offset + 1, uint64_t(1) << info)) return false;
                break;
            case 0x2:
                if ((info != 2 && info != 3) || !fits(offset + 1, uint64_t(1) << info)) return false;
                break;
            case 0x3:
                if (marker != 0x33 || !fits(offset + 1, 8)) return false;
                break;
            case 0x4:
            case 0x5:
                if (!lengthOf(offset, &length, &body) || !fits(body, length)) return false;
                if (type == 0x5 && plain_) plain_ = plainAscii(data_ + body, length);
                break;
            case 0x6:
                if (!lengthOf(offset, &length, &body) || length > tableStart_ / 2 ||
                    !fits(body, length * 2)) {
                    return false;
                }
                if (plain_) plain_ = plainUtf16(data_ + body, length);
                break;
            case 0x8:
                if (!fits(offset + 1, info + 1)) return false;
                plain_ = false;
                break;
            case 0xA:
            case 0xD: {
                if (!lengthOf(offset, &length, &body)) return false;
                uint64_t refs = type == 0xD ? length * 2 : length;
                if (length > tableStart_ || !fits(body, refs * refSize_)) return false;
                setState(index, kVisiting);
                uint64_t below = 0;
                for (uint64_t i = 0; i < refs; ++i) {
                    uint64_t child = readBigEndian(data_ + body + i * refSize_, refSize_);
                    if (child >= count_) return false;
                    // A key is shared by every dictionary that uses it: its text is checked once.
                    const bool key = type == 0xD && i < length;
                    if (key && stateOf(child) != kSoundKey && !isSoundKey(child)) return false;
                    if (!visit(child, depth + 1, &below)) return false;
                    if (key) setState(child, kSoundKey);
                }
                mine += below;
                break;
            }
            default:
                return false;
        }
        // A value that was checked stays within kMaxExpandedValues, so its count fits below the state bits.
        marks_[index] = (uint32_t(kDone) << kStateShift) | uint32_t(mine);
        return addExpanded(total, mine);
    }

  public:
    // Whether every text seen is UTF-8 without NUL and no uid was seen.
    bool plain() const { return plain_; }

  private:
    static bool plainAscii(const unsigned char* p, uint64_t n) {
        for (uint64_t i = 0; i < n; ++i)
            if (p[i] == 0 || p[i] >= 0x80) return false;
        return true;
    }
    static bool plainUtf16(const unsigned char* p, uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) {
            const unsigned unit = (unsigned(p[2 * i]) << 8) | p[2 * i + 1];
            if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
        }
        return true;
    }

    const unsigned char* data_;
    size_t size_;
    bool plain_ = true;
    unsigned offsetSize_ = 0, refSize_ = 0;
    uint64_t count_ = 0, tableStart_ = 0;
    enum : unsigned { kUnseen, kVisiting, kDone, kSoundKey };  // kSoundKey: done, and a sound key
    static constexpr unsigned kStateShift = 30;
    static constexpr uint32_t kExpandedMask = (uint32_t(1) << kStateShift) - 1;
    static_assert(kMaxExpandedValues + 1 <= kExpandedMask);
    // Per object: its state in the top two bits and, once done, the number of values it expands to.
    std::vector<uint32_t>& marks_;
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
