// Writing a binary property list. Equal strings (keys above all) are written once and shared.
#include <bit>
#include <cstring>
#include <unordered_map>

#include "foundation/plist_formats.h"

namespace foundation::plist::detail {

namespace {

// The smallest of 1, 2, 4 or 8 bytes that holds n: 255 needs 1, 256 needs 2, 70000 needs 4.
unsigned bytesFor(std::uint64_t n) {
    return n < (1u << 8) ? 1 : n < (1u << 16) ? 2 : n < (std::uint64_t(1) << 32) ? 4 : 8;
}

// Appends the low size bytes of value, the most significant first.
void appendBigEndian(std::uint64_t value, unsigned size, std::string* out) {
    for (unsigned i = size; i-- > 0;) *out += static_cast<char>(value >> (8 * i));
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

class Writer {
  public:
    // Every object is numbered before any is written, so the reference size is known before the
    // first container. The objects then go out in index order with each start recorded, followed
    // by the offset table and the trailer.
    std::string write(const Value& top) {
        add(&top, nullptr);
        // The reference size comes from the object count, so 300 objects get 2-byte references.
        refSize_ = bytesFor(objects_.size());
        out_ = "bplist00";
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Object& object : objects_) {
            offsets.push_back(out_.size());
            if (object.text) {
                writeText(*object.text);
            } else {
                writeValue(*object.value, object.refs);
            }
        }
        const std::uint64_t tableStart = out_.size();
        // The offset size is chosen from the table's own start, which is larger than every
        // object's offset.
        const unsigned offsetSize = bytesFor(tableStart);
        for (std::uint64_t offset : offsets) appendBigEndian(offset, offsetSize, &out_);
        // The trailer is six zero bytes, the two sizes, the object count, the top index 0 and the
        // table start, 32 bytes in all. The top index is 0 because add numbers the top value
        // first.
        out_.append(6, '\0');
        out_ += static_cast<char>(offsetSize);
        out_ += static_cast<char>(refSize_);
        appendBigEndian(objects_.size(), 8, &out_);
        appendBigEndian(0, 8, &out_);
        appendBigEndian(tableStart, 8, &out_);
        // out_ is moved out, while objects_ and texts_ keep this tree, so a Writer serves a single
        // write.
        return std::move(out_);
    }

  private:
    // A value, or a text (a key or a string value), with where its references start in refs_.
    struct Object {
        // Exactly one of value and text is set.
        const Value* value;
        const std::string* text;
        std::size_t refs;
    };

    // Numbers objects depth first, the container before its children, whose references it keeps in
    // consecutive slots of refs_.
    std::uint64_t add(const Value* value, const std::string* text) {
        // A string value is handled like a key, so an equal key and string value share one object.
        if (!text) text = value->get<std::string>();
        if (text) {
            // The keys of texts_ view strings inside the Value tree, so that tree must stay alive
            // for the whole write. The first occurrence of a text keeps its index, and later equal
            // texts reuse it.
            auto [it, added] = texts_.emplace(std::string_view(*text), objects_.size());
            if (!added) return it->second;
            objects_.push_back({nullptr, text, 0});
            return it->second;
        }
        const std::uint64_t index = objects_.size();
        objects_.push_back({value, nullptr, refs_.size()});
        if (const Array* array = value->get<Array>()) {
            std::size_t slot = refs_.size();
            // Slots are reserved before recursing because the children append their own references
            // after them, which keeps each container's references consecutive.
            refs_.resize(slot + array->size());
            for (const Value& item : *array) refs_[slot++] = add(&item, nullptr);
        } else if (const Dict* dict = value->get<Dict>()) {
            std::size_t slot = refs_.size();
            refs_.resize(slot + 2 * dict->size());
            // All keys come first, then all values, both in the dictionary's iteration order,
            // matching the layout the reader expects.
            for (const auto& [key, item] : *dict) refs_[slot++] = add(nullptr, &key);
            for (const auto& [key, item] : *dict) refs_[slot++] = add(&item, nullptr);
        }
        return index;
    }

    void marker(unsigned type, std::uint64_t length) {
        // Lengths up to 14 fit in the marker's nibble. From 15 up, the nibble is 0xF and an
        // integer object follows, so 20 gives 0x5F 0x10 0x14.
        if (length < 15) {
            out_ += static_cast<char>(type << 4 | length);
            return;
        }
        out_ += static_cast<char>(type << 4 | 0x0f);
        writeInteger(static_cast<std::int64_t>(length));
    }

    void writeInteger(std::int64_t i) {
        // Negative numbers always take 8 bytes of two's complement under 0x13, which the reader
        // reads as signed.
        if (i < 0) {
            out_ += '\x13';
            appendBigEndian(static_cast<std::uint64_t>(i), 8, &out_);
            return;
        }
        const unsigned size = bytesFor(static_cast<std::uint64_t>(i));
        // countr_zero turns 1, 2, 4 or 8 bytes into the nibble 0 to 3; for example, 300 gives 0x11
        // 0x01 0x2C.
        out_ += static_cast<char>(0x10 | std::countr_zero(size));
        appendBigEndian(static_cast<std::uint64_t>(i), size, &out_);
    }

    void writeText(const std::string& text) {
        // ASCII text is written byte for byte, and any other text goes out as UTF-16.
        if (isAscii(text)) {
            marker(0x5, text.size());
            out_ += text;
            return;
        }
        std::u16string units;
        units.reserve(text.size());
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = utf8SequenceAt(text, i);
            if (n == 0) {  // not UTF-8: the replacement character, as any reader would show it
                units += u'\xFFFD';
                ++i;
                continue;
            }
            // Keeps the lead byte's payload bits: 7 for a single byte, otherwise 0xFF >> (n + 1),
            // which is 5 bits for a 2-byte sequence. Each continuation byte then adds 6 bits.
            std::uint32_t c = static_cast<unsigned char>(text[i]) & (n == 1 ? 0x7f : 0xff >> (n + 1));
            for (std::size_t k = 1; k < n; ++k)
                c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
            // A code point above U+FFFF is split into a surrogate pair; U+1F600 gives D83D DE00.
            if (c >= 0x10000) {
                units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3ff));
            } else {
                units += static_cast<char16_t>(c);
            }
            i += n;
        }
        marker(0x6, units.size());
        for (char16_t unit : units) appendBigEndian(unit, 2, &out_);
    }

    void writeValue(const Value& value, std::size_t refs) {
        switch (value.kind()) {
            case Kind::Integer:
                return writeInteger(*value.get<std::int64_t>());
            case Kind::Unsigned:
                // An unsigned value is written as a 16-byte integer with a zero high half, which
                // the reader turns back into an unsigned value.
                out_ += '\x14';
                appendBigEndian(0, 8, &out_);
                return appendBigEndian(*value.get<std::uint64_t>(), 8, &out_);
            case Kind::Real:
                // Reals always take 8 bytes under 0x23.
                out_ += '\x23';
                return appendBigEndian(std::bit_cast<std::uint64_t>(*value.get<double>()), 8, &out_);
            case Kind::Boolean:
                out_ += *value.get<bool>() ? '\x09' : '\x08';
                return;
            case Kind::Date:
                out_ += '\x33';
                return appendBigEndian(std::bit_cast<std::uint64_t>(value.get<Date>()->secondsSince2001), 8,
                                       &out_);
            case Kind::Data: {
                const auto& bytes = value.get<Data>()->bytes;
                marker(0x4, bytes.size());
                out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                return;
            }
            case Kind::Uid: {
                const std::uint64_t uid = value.get<Uid>()->value;
                const unsigned size = bytesFor(uid);
                // The uid marker's nibble is its byte count minus one.
                out_ += static_cast<char>(0x80 | (size - 1));
                return appendBigEndian(uid, size, &out_);
            }
            case Kind::Array:
                // The marker carries the entry count, but a dictionary writes two references per
                // entry and an array one per item.
                return writeRefs(0xA, value.get<Array>()->size(), refs, value.get<Array>()->size());
            case Kind::Dict:
                return writeRefs(0xD, value.get<Dict>()->size(), refs, 2 * value.get<Dict>()->size());
            case Kind::String:
                // No object of this kind is ever created, because add gives every string a text
                // object instead.
                return;  // written as a text
        }
    }

    void writeRefs(unsigned type, std::size_t length, std::size_t refs, std::size_t count) {
        marker(type, length);
        for (std::size_t i = 0; i < count; ++i) appendBigEndian(refs_[refs + i], refSize_, &out_);
    }

    std::vector<Object> objects_;
    std::vector<std::uint64_t> refs_;
    std::unordered_map<std::string_view, std::uint64_t> texts_;
    unsigned refSize_ = 1;
    std::string out_;
};

}  // namespace

std::string writeBinary(const Value& value) {
    return Writer().write(value);
}

}  // namespace foundation::plist::detail
