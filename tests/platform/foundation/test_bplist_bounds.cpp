// The binary property-list check against offset tables whose count runs past their end: the entries beyond
// it would be read from the trailer, whose bytes a crafted file chooses freely.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/bplist_check.h"

namespace {

// An array holding the integer 5: the array at offset 8, the integer at 10. The table lists the first
// `listed` of the two objects while the trailer counts both; the trailer's first bytes (unused by the
// format) hold the integer's offset, as an entry read past the table would find it.
std::string arrayOfOneInteger(unsigned offsetSize, unsigned listed) {
    std::string bytes = "bplist00";
    bytes += "\xA1\x01";  // an array of one reference, to object 1
    bytes += "\x10\x05";  // the integer 5
    const std::uint64_t offsets[] = {8, 10};
    const std::uint64_t tableStart = bytes.size();
    auto bigEndian = [&bytes](std::uint64_t value, unsigned size) {
        for (unsigned i = size; i-- > 0;) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    for (unsigned i = 0; i < listed; ++i) bigEndian(offsets[i], offsetSize);
    bigEndian(offsets[1], offsetSize);  // the trailer's unused bytes begin here
    bytes.append(6 - offsetSize, '\0');
    bytes += static_cast<char>(offsetSize);
    bytes += '\x01';  // reference size
    bigEndian(2, 8);  // objects
    bigEndian(0, 8);  // the top one
    bigEndian(tableStart, 8);
    return bytes;
}

TEST(BinaryCheckOffsetTable, ACountThatRunsPastTheTableIsRefused) {
    for (unsigned offsetSize : {1u, 2u}) {
        SCOPED_TRACE(offsetSize);
        // The same file with the table whole is sound: only the count decides.
        EXPECT_TRUE(foundation::plist::binaryLooksSound(arrayOfOneInteger(offsetSize, 2)));
        EXPECT_FALSE(foundation::plist::binaryLooksSound(arrayOfOneInteger(offsetSize, 1)));
    }
}

}  // namespace
