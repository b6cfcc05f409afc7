/*
 * Checks that property-list values survive serialize followed by parse exactly, in both XML and
 * binary form, and how a parsed View relates to owned Values. Most tests go through reread, which
 * parses bytes into a View and copies it out as an owned Value, so a refused parse shows up as an
 * empty optional. Integers, dates, reals, uids, text beyond the basic plane and long data are
 * checked for value and kind. The later tests check key order on write-back, that parts of a View
 * outlive the whole, and that one parsed document can be read from several threads at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "foundation/plist.h"
#include "foundation/plist_exact.h"

using namespace foundation::plist;

namespace {

// Returns nullopt when parse refuses the bytes, otherwise an owned copy, so the result no longer
// depends on the View or on the bytes it was read from.
std::optional<Value> reread(std::string_view bytes) {
    std::optional<View> view = parse(bytes);
    if (!view) return std::nullopt;
    return view->copy();
}

// Every round-trip test loops over this array, so each case runs once per form.
constexpr Format kBoth[] = {Format::Xml, Format::Binary};

// Seconds since 2001 of some dates outside what 32-bit seconds reach.
constexpr double kYear1 = -63113904000.0, kLastSecondOf9999 = 252423993599.0, kJune1900 = -3174249600.0,
                 kYear4001 = 63113904000.0;

// A binary file of one 16-byte integer (high and low halves).
std::string wideInteger(std::uint64_t high, std::uint64_t low) {
    // Hand-built binary file: the 8-byte header, then one integer marker, then the high and low
    // halves each written most significant byte first.
    std::string bytes = "bplist00\x14";
    for (int i = 7; i >= 0; --i) bytes += static_cast<char>(high >> (8 * i));
    for (int i = 7; i >= 0; --i) bytes += static_cast<char>(low >> (8 * i));
    // The single offset entry is 8, the position of the marker just after the header; the bytes
    // before it total 8 + 1 + 16 = 25, the value put in the trailer's last byte.
    bytes += '\x08';  // offset table
    std::string trailer(32, '\0');
    trailer[6] = trailer[7] = 1;
    trailer[15] = 1;
    trailer[31] = 25;
    return bytes + trailer;
}

}  // namespace

// Each value sits at a boundary where a writer may switch to a wider encoding: 255/256,
// 65535/65536, the 32-bit limit and both 64-bit ends.
TEST(PlistExact, IntegersOverBothWholeRangesKeepValueAndKind) {
    const std::int64_t signedOnes[] = {
        std::numeric_limits<std::int64_t>::min(), -1, 0, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL,
        std::numeric_limits<std::int64_t>::max()};
    const std::uint64_t unsignedOnes[] = {std::uint64_t(1) << 63, std::numeric_limits<std::uint64_t>::max()};
    for (Format format : kBoth) {
        for (std::int64_t i : signedOnes) {
            std::optional<Value> back = reread(serialize(Array{i}, format));
            ASSERT_TRUE(back);
            // Checking is<> before get<> makes a value that came back as the other kind fail with
            // the value printed, instead of dereferencing a null.
            ASSERT_TRUE(back->get<Array>()->at(0).is<std::int64_t>()) << i;
            EXPECT_EQ(*back->get<Array>()->at(0).get<std::int64_t>(), i);
        }
        for (std::uint64_t u : unsignedOnes) {
            std::optional<Value> back = reread(serialize(Array{u}, format));
            ASSERT_TRUE(back);
            // 2^63 and the uint64 maximum cannot fit int64, so they must come back as uint64
            // rather than wrapped to negative numbers.
            ASSERT_TRUE(back->get<Array>()->at(0).is<std::uint64_t>()) << u;
            EXPECT_EQ(*back->get<Array>()->at(0).get<std::uint64_t>(), u);
        }
    }
    // Only integers above 2^63 take the unsigned kind, however they are made.
    EXPECT_TRUE(Value(std::uint64_t(5)).is<std::int64_t>());
}

// Worked cases: high 0 with low all ones is 2^64−1 and reads as uint64; high all ones with low
// 2^63 is the 128-bit form of the int64 minimum; high 1 with low 0 is 2^64, and high all ones with
// low 5 is far below the int64 minimum, so both are refused rather than cut to their low half.
TEST(PlistExact, IntegersBeyondSixtyFourBitsAreRefusedNotWrapped) {
    EXPECT_EQ(reread(wideInteger(0, ~std::uint64_t(0))), Value(~std::uint64_t(0)));
    EXPECT_EQ(reread(wideInteger(~std::uint64_t(0), std::uint64_t(1) << 63)),
              Value(std::numeric_limits<std::int64_t>::min()));
    EXPECT_FALSE(parse(wideInteger(1, 0)));
    EXPECT_FALSE(parse(wideInteger(~std::uint64_t(0), 5)));
}

TEST(PlistExact, DatesFromYearOneTo9999ComeThroughBothForms) {
    // Besides the named dates, −2147483649 and 2147483648 lie one second past each end of signed
    // 32-bit seconds.
    for (double when : {kYear1, kLastSecondOf9999, kJune1900, kYear4001, -2147483649.0, 2147483648.0}) {
        for (Format format : kBoth) {
            std::optional<Value> back = reread(serialize(Array{Date{when}}, format));
            ASSERT_TRUE(back);
            // Comparing through Value checks both the kind and the exact seconds.
            EXPECT_EQ(back->get<Array>()->at(0), Value(Date{when})) << when;
        }
    }
    // Read from text another program wrote, and described as the platform describes it.
    const std::optional<Value> read = reread(
        "<plist version=\"1.0\"><array><date>0001-01-01T00:00:00Z</date><date>9999-12-31T23:59:59Z</date>"
        "<date>4001-01-01T00:00:00Z</date></array></plist>");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Value(Array{Date{kYear1}, Date{kLastSecondOf9999}, Date{kYear4001}}));
    EXPECT_EQ(describe(Date{kYear1}), "0001-01-01 00:00:00 +0000");
    // The half second is dropped in the description rather than rounded up into year 10000.
    EXPECT_EQ(describe(Date{kLastSecondOf9999 + 0.5}), "9999-12-31 23:59:59 +0000");
    EXPECT_NE(serialize(Date{kYear1}, Format::Xml).find("<date>0001-01-01T00:00:00Z</date>"),
              std::string::npos);
}

// Each real is checked with isnan and signbit as well as ==, because == alone treats -0.0 as equal
// to 0.0 and NaN as unequal to itself.
TEST(PlistExact, RealsKeepNanInfinitiesMinusZeroAndEveryDigit) {
    const double reals[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            -0.0,
                            0.1,
                            1.0 / 3,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max()};
    for (Format format : kBoth) {
        for (double d : reals) {
            std::optional<Value> back = reread(serialize(Array{d}, format));
            ASSERT_TRUE(back);
            const double* got = back->get<Array>()->at(0).get<double>();
            ASSERT_TRUE(got) << d;
            EXPECT_EQ(std::isnan(*got), std::isnan(d)) << d;
            if (!std::isnan(d)) {
                EXPECT_EQ(*got, d);
            }
            EXPECT_EQ(std::signbit(*got), std::signbit(d)) << d;
        }
    }
    // Value equality is stricter than double ==: minus zero differs from zero and NaN equals NaN,
    // so round-tripped Values can be compared directly.
    EXPECT_NE(Value(-0.0), Value(0.0));
    EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
}

// Mixes a uid at the uint64 maximum with a small one, a key and a string holding four-byte UTF-8
// sequences up to the last code point, and 70001 bytes of data to cross length encodings.
TEST(PlistExact, UidsTextBeyondTheBasicPlaneAndLongDataComeThrough) {
    const Value value = Dict{{"uid", Uid{std::numeric_limits<std::uint64_t>::max()}},
                             {"small uid", Uid{7}},
                             {"\xf0\x9f\x98\x80 key", "a\xf0\x9f\x98\x80z\xf4\x8f\xbf\xbf"},
                             {"data", Data{std::vector<std::uint8_t>(70001, 0x5a)}}};
    EXPECT_EQ(reread(serialize(value, Format::Binary)), value);
    // A uid is a kind of its own, not an integer; XML holds it as a dictionary, and reads back as one.
    EXPECT_FALSE(Value(Uid{7}).is<std::int64_t>());
    // The expected XML result replaces each uid with the dictionary a reader gets back, holding
    // the same number under CF$UID.
    Value asText = value;
    (*asText.get<Dict>())["uid"] = Dict{{"CF$UID", std::numeric_limits<std::uint64_t>::max()}};
    (*asText.get<Dict>())["small uid"] = Dict{{"CF$UID", 7}};
    EXPECT_EQ(reread(serialize(value, Format::Xml)), asText);
    // Because XML turns uids into dictionaries, exactFormat answers that only the binary form
    // keeps this value exactly.
    EXPECT_EQ(exactFormat(value, Format::Xml), Format::Binary);
}

// Keys come back in file order, not sorted; an assigned existing key keeps its place and a new key
// goes last, at the top level and in the nested dictionary alike.
TEST(PlistView, AnOwnedCopyKeepsTheFilesKeyOrderWhenWrittenBack) {
    const std::string xml =
        "<plist version=\"1.0\"><dict><key>zeta</key><integer>1</integer><key>alpha</key><true/>"
        "<key>mid</key><dict><key>y</key><string>b</string><key>x</key><string>a</string></dict></dict></"
        "plist>";
    std::optional<View> view = parse(xml);
    ASSERT_TRUE(view);
    Value copy = view->copy();
    (*copy.get<Dict>())["new"] = "last";
    (*copy.get<Dict>())["alpha"] = false;  // changed in place
    for (Format format : kBoth) {
        std::optional<Value> back = reread(serialize(copy, format));
        ASSERT_TRUE(back);
        std::string order;
        // Top-level keys and then the nested "mid" keys go into one string, so one comparison
        // checks both levels.
        for (const auto& [key, item] : *back->get<Dict>()) order += key + " ";
        for (const auto& [key, item] : *back->get<Dict>()->find("mid")->second.get<Dict>())
            order += key + " ";
        EXPECT_EQ(order, "zeta alpha mid new y x ");
    }
}

TEST(PlistView, PartsOutliveTheWholeAndCopiesChangeAlone) {
    // part is declared outside the block so it still holds the list after whole, and the bytes it
    // parsed, are gone.
    View part;
    {
        std::optional<View> whole = parse(serialize(Dict{{"list", Array{"a", 1}}, {"n", 2}}, Format::Binary));
        ASSERT_TRUE(whole);
        part = (*whole)["list"];
        // Indexing a missing key, or indexing into a non-dictionary such as the integer at "n",
        // yields an empty View instead of failing.
        EXPECT_FALSE((*whole)["missing"]);
        EXPECT_FALSE((*whole)["n"]["deeper"]);
    }
    ASSERT_TRUE(part);
    EXPECT_EQ(part.kind(), Kind::Array);
    // get<> of the wrong kind gives nullptr, not a conversion.
    EXPECT_EQ(part.get<std::string>(), nullptr);
    EXPECT_EQ(part[1], Value(1));
    Value copy = part.copy();
    copy.get<Array>()->push_back("more");
    // Changing the copy leaves the view's data as parsed.
    EXPECT_EQ(part.copy(), Value(Array{"a", 1}));
    // Taking from a view others share copies; the last one moves out.
    View other = part;
    // take on an rvalue leaves that view empty; other still sees the list because the shared data
    // was copied out, not moved.
    EXPECT_EQ(std::move(part).take(), Value(Array{"a", 1}));
    EXPECT_FALSE(part);
    EXPECT_EQ(other, Value(Array{"a", 1}));
    EXPECT_EQ(std::move(other).take(), Value(Array{"a", 1}));
}

// Four threads each check 200 paths plus describe and copy, so each must score 202.
TEST(PlistView, OneDocumentReadFromSeveralThreadsAtOnce) {
    Dict apps;
    for (int i = 0; i < 200; ++i)
        apps["com.example.app" + std::to_string(i)] =
            Dict{{"Path", "/Applications/A" + std::to_string(i) + ".app"}, {"Date", Date{1e9 + i}}};
    const Value file = Dict{{"System", apps}, {"User", Dict{}}};
    std::optional<View> view = parse(serialize(file, Format::Binary));
    ASSERT_TRUE(view);
    const std::string expected = describe(file);
    std::vector<std::thread> readers;
    std::vector<int> agreed(4, 0);
    for (int t = 0; t < 4; ++t) {
        // Each thread writes only its own slot of agreed, so the results need no lock.
        readers.emplace_back([&, t] {
            View system = (*view)["System"];
            int found = 0;
            for (int i = 0; i < 200; ++i) {
                View path = system["com.example.app" + std::to_string(i)]["Path"];
                found += path.get<std::string>() &&
                         *path.get<std::string>() == "/Applications/A" + std::to_string(i) + ".app";
            }
            agreed[static_cast<std::size_t>(t)] =
                found + (describe(*view->value()) == expected) + (view->copy() == file);
        });
    }
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(agreed, std::vector<int>(4, 202));
}
