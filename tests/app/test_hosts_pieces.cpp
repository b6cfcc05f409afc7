// The hosts reader takes a file in pieces of 256 KiB, each starting with the last bytes of the one before:
// a name that starts anywhere within its own length of a piece's end is still found.
#include <gtest/gtest.h>

#include "app_files.h"
#include "hosts/hosts_file.h"

namespace {

constexpr std::size_t kPiece = 256u << 10;

// `size` bytes of lines that name nothing, the last one unended, so whatever follows continues it.
std::string filler(std::size_t size) {
    std::string text(size, 'x');
    for (std::size_t i = 99; i < size; i += 100) text[i] = '\n';
    return text;
}

TEST(HostsPieces, ANameStartingWithinItsLengthOfThePieceEndIsFound) {
    test_support::TempRoot root{app_test::applicationRoot()};
    root.makeShared();
    // The overlap follows the longest name asked for; a shorter one beside it changes nothing.
    const std::string name = "ads.mp.mydas.mobi";
    for (std::size_t before = 1; before < name.size(); ++before) {
        SCOPED_TRACE(before);  // the name's bytes in the first piece
        root.write("/etc/hosts", filler(kPiece - before - 1) + " " + name + "\n127.0.0.1 localhost\n");
        EXPECT_TRUE(togglepane::hosts::fileNamesAny("/etc/hosts", {"r.admob.com", name}));
    }
}

}  // namespace
