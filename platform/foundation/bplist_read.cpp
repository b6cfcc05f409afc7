// Reading a binary property list whose structure binaryLooksSound has checked: offsets, counts, references
// and nesting are trusted here.
#include <bit>
#include <cstring>

#include "foundation/plist_formats.h"

namespace foundation::plist::detail {

namespace {

// Reads size bytes with the most significant first; with size 0 the result is 0.
std::uint64_t bigEndian(const unsigned char* p, unsigned size) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i) value = (value << 8) | p[i];
    return value;
}

// Rebuilds a Value tree by recursion, starting from the top object. An object referenced from
// several places is read again for each reference, so the result holds separate copies.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : data_(reinterpret_cast<const unsigned char*>(bytes.data())) {
        // The trailer is the last 32 bytes: byte 6 is the offset size, byte 7 the reference size,
        // bytes 16 to 23 the top object's index and bytes 24 to 31 where the offset table starts.
        const unsigned char* trailer = data_ + bytes.size() - 32;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        top_ = bigEndian(trailer + 16, 8);
        table_ = data_ + bigEndian(trailer + 24, 8);
    }

    std::optional<Value> read() { return object(top_); }

  private:
    // The offset table has one offsetSize_-byte entry per object, giving its position from the
    // start of the file.
    const unsigned char* at(std::uint64_t index) const {
        return data_ + bigEndian(table_ + index * offsetSize_, offsetSize_);
    }

    // The element count after a marker, and where the elements begin.
    std::uint64_t lengthOf(const unsigned char*& p) const {
        // A nibble of 0xF means the count follows as an integer object whose own nibble n gives
        // 2^n bytes. For example, 0x5F 0x10 0x14 is a 20-byte ASCII string, with p left just after
        // 0x14.
        const unsigned info = *p++ & 0x0f;
        if (info != 0x0f) return info;
        const unsigned size = 1u << (*p++ & 0x0f);
        const std::uint64_t length = bigEndian(p, size);
        p += size;
        return length;
    }

    std::optional<Value> object(std::uint64_t index) {
        const unsigned char* p = at(index);
        const unsigned char marker = *p;
        const unsigned info = marker & 0x0f;
        switch (marker >> 4) {
            case 0x0:
                // The check lets only 0x08 and 0x09 through here, so this is false or true.
                return Value(marker == 0x09);
            case 0x1:
                return integer(p + 1, 1u << info);
            case 0x2: {
                if (info == 2) {
                    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(p + 1, 4)));
                    return Value(static_cast<double>(f));
                }
                return Value(std::bit_cast<double>(bigEndian(p + 1, 8)));
            }
            case 0x3:
                return Value(Date{std::bit_cast<double>(bigEndian(p + 1, 8))});
            case 0x4: {
                const std::uint64_t length = lengthOf(p);
                return Value(Data{std::vector<std::uint8_t>(p, p + length)});
            }
            case 0x5:
            case 0x6:
                // Strings are decoded by index, through the same path dictionary keys take.
                return Value(text(index));
            case 0x8: {
                const unsigned size = info + 1;
                // A uid of more than 8 bytes is kept only when every byte before its last 8 is
                // zero. For 16 bytes, the first 8 must be zero and the last 8 are read.
                for (unsigned i = 0; i + 8 < size; ++i)
                    if (p[1 + i] != 0) return std::nullopt;  // beyond 64 bits
                return Value(Uid{bigEndian(p + 1 + (size > 8 ? size - 8 : 0), size > 8 ? 8 : size)});
            }
            case 0xA: {
                const std::uint64_t length = lengthOf(p);
                Array array;
                array.reserve(length);
                for (std::uint64_t i = 0; i < length; ++i) {
                    std::optional<Value> item = object(bigEndian(p + i * refSize_, refSize_));
                    if (!item) return std::nullopt;
                    array.push_back(std::move(*item));
                }
                return Value(std::move(array));
            }
            default: {  // 0xD, the only other kind the check lets through
                const std::uint64_t length = lengthOf(p);
                Dict dict;
                dict.reserve(length);
                for (std::uint64_t i = 0; i < length; ++i) {
                    // A dictionary lists all its key references, then all its value references, so
                    // entry i pairs the reference at i with the one at length + i. The value is
                    // read before its key.
                    std::optional<Value> item = object(bigEndian(p + (length + i) * refSize_, refSize_));
                    if (!item) return std::nullopt;
                    // A repeated key keeps its first place and its last value.
                    dict.insert_or_assign(text(bigEndian(p + i * refSize_, refSize_)), std::move(*item));
                }
                return Value(std::move(dict));
            }
        }
    }

    // 1, 2 and 4 bytes are unsigned, 8 bytes signed, 16 bytes a signed 128-bit number that must fit in
    // 64 bits, signed or unsigned.
    static std::optional<Value> integer(const unsigned char* p, unsigned size) {
        // 1, 2 and 4 bytes always fit in a non-negative int64.
        if (size < 8) return Value(static_cast<std::int64_t>(bigEndian(p, size)));
        // Eight bytes are taken as two's complement, so all 0xFF bytes read as -1.
        if (size == 8) return Value(static_cast<std::int64_t>(bigEndian(p, 8)));
        const std::uint64_t high = bigEndian(p, 8), low = bigEndian(p + 8, 8);
        // A zero high half gives an unsigned 64-bit value, even when low is below 2^63.
        if (high == 0) return Value(low);
        // An all-ones high half with low's top bit set is a negative number that fits in 64 bits;
        // -1, for example, is all ones in both halves. Anything else makes the whole read fail.
        if (high == ~std::uint64_t(0) && (low >> 63) != 0) return Value(static_cast<std::int64_t>(low));
        return std::nullopt;
    }

    // ASCII text or UTF-16; a byte above 0x7F in ASCII text, or a lone surrogate, becomes U+FFFD.
    std::string text(std::uint64_t index) const {
        const unsigned char* p = at(index);
        const bool wide = *p >> 4 == 0x6;
        const std::uint64_t length = lengthOf(p);
        std::string out;
        if (!wide) {
            out.reserve(length);
            for (std::uint64_t i = 0; i < length; ++i) {
                if (p[i] < 0x80) {
                    out += static_cast<char>(p[i]);
                } else {
                    appendUtf8(0xFFFD, &out);
                }
            }
            return out;
        }
        out.reserve(length);
        for (std::uint64_t i = 0; i < length; ++i) {
            std::uint32_t unit = static_cast<std::uint32_t>(bigEndian(p + 2 * i, 2));
            // A high surrogate followed by a low one becomes one code point. D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
                const std::uint32_t low = static_cast<std::uint32_t>(bigEndian(p + 2 * i + 2, 2));
                if (low >= 0xDC00 && low < 0xE000) {
                    appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), &out);
                    ++i;
                    continue;
                }
            }
            // Any surrogate still here is unpaired and becomes U+FFFD; other units are encoded as
            // they are.
            appendUtf8(unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit, &out);
        }
        return out;
    }

    const unsigned char* data_;
    const unsigned char* table_;
    unsigned offsetSize_, refSize_;
    std::uint64_t top_;
};

}  // namespace

// The bytes must already have passed binaryLooksSound, since the Reader checks no bounds of its
// own.
std::optional<Value> readBinary(std::string_view bytes) {
    return Reader(bytes).read();
}

}  // namespace foundation::plist::detail
