#include <gtest/gtest.h>

#include "foundation/bplist_check.h"
#include "foundation/plist.h"
#include "support/temp_root.h"

using namespace foundation::plist;

namespace {

Value everyKind() {
    Data data{{0x00, 0xff, 0x10, 0x7f, 0x80}};
    return Dict{
        {"string", "Wi-Fi \xc3\xa9t\xc3\xa9 & <tags>"},
        {"empty", ""},
        {"integer", 42},
        {"negative", std::int64_t(-5)},
        {"big", std::int64_t(9007199254740993LL)},
        {"real", 2.5},
        {"true", true},
        {"false", false},
        {"date", Date{3600.0 * 24 * 365}},
        {"data", data},
        {"array", Array{"a", 1, Array{}, Dict{}}},
        {"dict", Dict{{"nested", Array{"x", "y"}}}},
    };
}

// A binary list of the given objects (already encoded; references one byte wide) with `top` at the top.
std::string binaryList(const std::vector<std::string>& objects, int top = 0) {
    std::string bytes = "bplist00", table;
    for (const std::string& object : objects) {
        table += static_cast<char>(bytes.size() >> 8);
        table += static_cast<char>(bytes.size() & 0xff);
        bytes += object;
    }
    std::string trailer(32, '\0');
    trailer[6] = 2;  // offset size
    trailer[7] = 1;  // reference size
    trailer[15] = static_cast<char>(objects.size());
    trailer[23] = static_cast<char>(top);
    trailer[30] = static_cast<char>(bytes.size() >> 8);
    trailer[31] = static_cast<char>(bytes.size() & 0xff);
    return bytes + table + trailer;
}

// An ASCII (type 5) or UTF-16 (type 6, big-endian units) string object of the given bytes.
std::string textObject(int type, const std::string& bytes) {
    const size_t units = type == 6 ? bytes.size() / 2 : bytes.size();
    std::string object(1, static_cast<char>(type << 4 | (units < 15 ? units : 15)));
    if (units >= 15 && units < 256) object += std::string{'\x10', static_cast<char>(units)};
    if (units >= 256)
        object += std::string{'\x11', static_cast<char>(units >> 8), static_cast<char>(units & 0xff)};
    return object + bytes;
}

// What a caller keeping the data gets: an owned copy of the parsed file.
std::optional<Value> reread(std::string_view bytes) {
    std::optional<View> view = parse(bytes);
    if (!view) return std::nullopt;
    return view->copy();
}

struct Check {
    bool sound;
    bool writesAsRead;
    bool operator==(const Check&) const = default;
};

Check check(const std::string& bytes) {
    bool writesAsRead = true;
    const bool sound = foundation::plist::binaryLooksSound(bytes, &writesAsRead);
    return {sound, writesAsRead};
}

}  // namespace

TEST(Plist, EveryKindRoundTripsInBothFormats) {
    for (Format format : {Format::Xml, Format::Binary}) {
        std::string bytes = serialize(everyKind(), format);
        ASSERT_FALSE(bytes.empty());
        std::optional<Value> back = reread(bytes);
        ASSERT_TRUE(back) << (format == Format::Xml ? "xml" : "binary");
        EXPECT_EQ(*back, everyKind());
    }
    EXPECT_EQ(serialize(everyKind(), Format::Binary).substr(0, 8), "bplist00");
}

TEST(Plist, FractionalAndNegativeDatesSurviveBinary) {
    for (double when : {-99.5, 12345.75, -1.0e8 - 0.25, 0.0, 1.0 / 3, -63113904000.0 + 1e-3, 2.5e11 + 0.1}) {
        std::optional<Value> back = reread(serialize(Array{Date{when}}, Format::Binary));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->get<Array>()->at(0).get<Date>()->secondsSince2001, when) << when;
    }
}

TEST(Plist, ScalarTopLevelValues) {
    for (const Value& value : {Value("text"), Value(7), Value(true), Value(Array{})}) {
        for (Format format : {Format::Xml, Format::Binary}) {
            std::optional<Value> back = reread(serialize(value, format));
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, value);
        }
    }
}

TEST(Plist, MalformedBytesReadAsNoValue) {
    const char* samples[] = {
        "",
        "not a plist",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key>",
        "<plist><dict><key>a</key><string>x</string></plist>",
        "<plist><dict><key>k</key><key>j</key><string>1</string></dict></plist>",
        "<plist><dict><string>a</string></dict></plist>",
        "<plist><integer>1</integer",
        "bplist00",
        "bplist00\xd0\x08\x00\x00",
    };
    for (const char* sample : samples) EXPECT_FALSE(parse(sample)) << sample;
}

TEST(Plist, EveryTruncationOfAValidFileIsRefusedOrParsed) {
    for (Format format : {Format::Xml, Format::Binary}) {
        std::string full = serialize(everyKind(), format);
        for (size_t n = 0; n < full.size(); ++n) {
            std::optional<Value> value = reread(full.substr(0, n));
            // A binary list is only whole with its trailer. A cut XML list parses only when no more than its
            // closing tags were lost, and then holds the whole value, never a part of it.
            if (format == Format::Binary) {
                EXPECT_FALSE(value) << n;
            } else if (value) {
                EXPECT_EQ(*value, everyKind()) << n;
            }
        }
    }
}

TEST(Plist, BinaryWithACycleOrBadReferencesIsRefused) {
    // One array whose only element is itself.
    std::string cyclic("bplist00\xa1\x00", 10);
    cyclic += '\x08';  // offset table: object 0 at 8
    std::string trailer(32, '\0');
    trailer[6] = 1;    // offset size
    trailer[7] = 1;    // reference size
    trailer[15] = 1;   // one object
    trailer[31] = 10;  // offset table at 10
    EXPECT_FALSE(parse(cyclic + trailer));

    std::string outOfRange("bplist00\xa1\x05", 10);
    outOfRange += '\x08';
    EXPECT_FALSE(parse(outOfRange + trailer));

    std::string fine("bplist00\xa0", 9);
    fine += '\x08';
    std::string fineTrailer = trailer;
    fineTrailer[31] = 9;
    std::optional<Value> empty = reread(fine + fineTrailer);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, Value(Array{}));
}

TEST(Plist, DeepNestingIsRefusedNotACrash) {
    std::string xml = "<plist>";
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    EXPECT_FALSE(parse(xml));
    for (int i = 0; i < 100000; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_FALSE(parse(xml));
}

TEST(Plist, DeepestValueABinaryFileMayHoldAlsoReadsBackAsText) {
    // The binary check allows values 256 levels below the top; the text form adds the document's element and
    // the innermost value's own tag, and must still be read back.
    Value deep = "leaf";
    for (int i = 0; i < 256; ++i) deep = Array{deep};
    std::optional<Value> fromBinary = reread(serialize(deep, Format::Binary));
    ASSERT_TRUE(fromBinary);
    EXPECT_EQ(reread(serialize(*fromBinary, Format::Xml)), fromBinary);
    EXPECT_FALSE(parse(serialize(Array{deep}, Format::Binary)));  // one level more is refused
}

TEST(Plist, RepeatedKeysAndLongListsReadInFileOrder) {
    // Keys that do not come sorted, a repeated key (the last one counts) and an array long enough that an
    // indexed walk would show.
    const std::string xml =
        "<plist version=\"1.0\"><dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer>"
        "<key>b</key><integer>3</integer></dict></plist>";
    EXPECT_EQ(reread(xml), Value(Dict{{"a", 2}, {"b", 3}}));
    for (Format format : {Format::Xml, Format::Binary})
        EXPECT_EQ(reread(serialize(*reread(xml), format)), Value(Dict{{"a", 2}, {"b", 3}}));
    Array many;
    for (int i = 0; i < 5000; ++i) many.emplace_back(i);
    EXPECT_EQ(reread(serialize(many, Format::Binary)), Value(many));
}

TEST(Plist, EachBinaryFileIsCheckedAfresh) {
    // The structure check keeps its marks from one file to the next (and lets them go after a file with more
    // objects than it keeps marks for): nothing one file left behind may decide the next.
    Array big(300000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = Value(static_cast<std::int64_t>(i));
    EXPECT_EQ(reread(serialize(big, Format::Binary)), Value(big));
    const Value shared = Array{Dict{{"key", 1}}, Dict{{"key", 2}}};
    EXPECT_EQ(reread(serialize(shared, Format::Binary)), shared);

    std::string cyclic("bplist00\xa1\x00", 10);  // one array whose only element is itself
    cyclic += '\x08';
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = 1;
    trailer[31] = 10;
    EXPECT_FALSE(parse(cyclic + trailer));
    EXPECT_FALSE(parse(cyclic + trailer));
    EXPECT_EQ(reread(serialize(shared, Format::Binary)), shared);
}

TEST(Plist, DescribeFormatsAsThePlatformDoes) {
    EXPECT_EQ(describe("abc"), "abc");
    EXPECT_EQ(describe(""), "");
    EXPECT_EQ(describe(12), "12");
    EXPECT_EQ(describe(std::int64_t(-3)), "-3");
    EXPECT_EQ(describe(true), "1");
    EXPECT_EQ(describe(false), "0");
    EXPECT_EQ(describe(2.5), "2.5");
    EXPECT_EQ(describe(0.1), "0.1");
    EXPECT_EQ(describe(Date{0}), "2001-01-01 00:00:00 +0000");
    EXPECT_EQ(describe(Data{{1, 2, 3, 4, 0xab}}), "<01020304 ab>");
    EXPECT_EQ(describe(Array{"a", "b"}), "(\n    a,\n    b\n)");
    EXPECT_EQ(describe(Array{}), "(\n)");
    EXPECT_EQ(describe(Array{"two words", Array{1}}), "(\n    \"two words\",\n    (\n        1\n    )\n)");
    EXPECT_EQ(describe(Dict{{"b", 1}, {"a", "x y"}}), "{\n    a = \"x y\";\n    b = 1;\n}");
}

TEST(Plist, StringsOfSkipsOtherElements) {
    EXPECT_EQ(stringsOf(Array{"a", 1, "b", Array{"c"}}), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(stringsOf("a").empty());
}

TEST(Plist, ReadFileReportsMissingMalformedAndWrongKind) {
    test_support::TempRoot root;
    auto codeOf = [](const foundation::Result<View>& read) {
        return read ? std::optional<foundation::ErrorCode>() : read.error().code;
    };
    EXPECT_EQ(codeOf(readFile("/x.plist")), foundation::ErrorCode::NotFound);
    EXPECT_EQ(codeOf(readFile("/nodir/x.plist")), foundation::ErrorCode::NotFound);
    root.write("/bad.plist", "<plist><dict>");
    EXPECT_EQ(codeOf(readFile("/bad.plist")), foundation::ErrorCode::Corrupt);
    root.write("/empty.plist", "");
    EXPECT_EQ(codeOf(readFile("/empty.plist")), foundation::ErrorCode::Corrupt);
    ASSERT_TRUE(writeFile("/array.plist", Array{"a"}, Format::Xml));
    EXPECT_TRUE(readFile("/array.plist").ok());
    EXPECT_EQ(codeOf(readDictionary("/array.plist")), foundation::ErrorCode::WrongKind);
    ASSERT_TRUE(writeFile("/dict.plist", everyKind(), Format::Binary));
    auto dict = readDictionaryDocument("/dict.plist");
    ASSERT_TRUE(dict.ok());
    EXPECT_EQ(dict->root, everyKind());
    EXPECT_EQ(dict->format, Format::Binary);
    auto folder = codeOf(readFile("/"));
    ASSERT_TRUE(folder.has_value());
    EXPECT_NE(*folder, foundation::ErrorCode::NotFound);
}

TEST(Plist, TextThatIsNotUtf8IsWrittenReadably) {
    // Binary carries a NUL byte; XML cannot, and writes U+FFFD for it as for every byte that is not UTF-8.
    Value odd = Dict{{"bad\xff", Array{"a\xa8z", std::string("cut\0here", 8)}}};
    const std::string mended = "bad\xef\xbf\xbd", bad = "a\xef\xbf\xbdz";
    EXPECT_EQ(reread(serialize(odd, Format::Binary)),
              Value(Dict{{mended, Array{bad, std::string("cut\0here", 8)}}}));
    EXPECT_EQ(reread(serialize(odd, Format::Xml)), Value(Dict{{mended, Array{bad, "cut\xef\xbf\xbdhere"}}}));
}

TEST(Plist, BinaryKeyHoldingANulByteIsRefused) {
    // { "a\0": true } written by hand: the library would assert on this key.
    EXPECT_FALSE(parse(binaryList({"\xd1\x01\x02", std::string("\x52\x61\x00", 3), "\x09"})));
    std::optional<Value> fine = reread(binaryList({"\xd1\x01\x02", "\x52\x61\x62", "\x09"}));
    ASSERT_TRUE(fine);
    EXPECT_EQ(*fine, Value(Dict{{"ab", true}}));
}

TEST(Plist, BinaryTextIsCheckedToItsLastCharacterAndNoFurther) {
    // { key: value } with the value an integer whose bytes, right after the key, look like a NUL byte, or a
    // surrogate and U+0000 where the key's next UTF-16 units would be: they are no part of the key.
    auto entry = [](const std::string& key, const std::string& value = std::string("\x10\x00", 2)) {
        return binaryList({"\xd1\x01\x02", key, value});
    };
    const std::string afterText[] = {std::string("\x10\x00", 2), std::string("\x12\x00\xd8\x00\x00", 5)};
    for (size_t n : {1, 7, 8, 9, 14, 15, 16, 17, 31, 300}) {
        const std::string plain(n, 'k');
        for (const std::string& next : afterText) {
            EXPECT_EQ(check(entry(textObject(5, plain), next)), (Check{true, true})) << n;
            EXPECT_EQ(check(entry(textObject(6, std::string(2 * n, 'k')), next)), (Check{true, true})) << n;
        }
        for (size_t at : {size_t(0), n / 2, n - 1}) {
            std::string text = plain;
            text[at] = '\0';
            EXPECT_EQ(check(entry(textObject(5, text))), (Check{false, false})) << n << " " << at;
            EXPECT_EQ(check(entry(textObject(5, "k"), textObject(5, text))), (Check{true, false}))
                << n << " " << at;
            text[at] = '\xe9';
            EXPECT_EQ(check(entry(textObject(5, text))), (Check{true, false})) << n << " " << at;

            std::string units(2 * n, 'k');
            units[2 * at] = units[2 * at + 1] = '\0';
            EXPECT_EQ(check(entry(textObject(6, units))), (Check{false, false})) << n << " " << at;
            units[2 * at] = '\xdc';  // a low surrogate
            EXPECT_EQ(check(entry(textObject(6, units))), (Check{true, false})) << n << " " << at;
        }
    }
    // U+0100 then U+0001 hold two zero bytes in a row, but no NUL.
    EXPECT_EQ(check(entry(textObject(6, std::string("\x01\x00\x00\x01", 4)))), (Check{true, true}));
}

TEST(Plist, BinaryCountEndingAtTheOffsetTableIsRefused) {
    // A text whose count (the byte after 0x10) would be the offset table's first byte, one whose count is
    // the last byte before the table, and one whose two-byte count would reach into it.
    EXPECT_EQ(check(binaryList({"\x5f\x10"})), (Check{false, false}));
    EXPECT_EQ(check(binaryList({std::string("\x5f\x10\x00", 3)})), (Check{true, true}));
    EXPECT_EQ(check(binaryList({std::string("\x5f\x11\x00", 3)})), (Check{false, false}));
    // An array of one, then of three, whose references would reach into the table.
    EXPECT_EQ(check(binaryList({"\x08", std::string("\xaf\x10\x01\x00", 4)}, 1)), (Check{true, true}));
    EXPECT_EQ(check(binaryList({"\x08", std::string("\xaf\x10\x03\x00", 4)}, 1)), (Check{false, false}));
}
