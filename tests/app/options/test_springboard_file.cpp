// SpringBoard's preferences file as every option and the carrier name rewrite it: whatever else it holds
// comes back exactly, in the file's own form unless XML cannot carry a value, and the file stays one that
// any property-list reader accepts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "foundation/plist.h"
#include "foundation/plist_exact.h"
#include "options/carrier_name.h"
#include "options/icon_switch_cell.h"
#include "options_fixture.h"

namespace {

namespace plist = foundation::plist;

const std::vector<std::string> kWriters = {"Numeric Battery", "Numeric Wi-Fi", "Numeric GSM",
                                           "Delete Carrier Name"};

class SpringBoardFileTest : public OptionsScreenTest {
  protected:
    // What other programs keep in the file: every kind of value, and text and dates that XML cannot carry.
    static plist::Dict others() {
        return {{"SBLastCarrier", "Tag\x01smith\rhome"},
                {"SBLastRespring", plist::Date{376056000.5}},
                {"SBAutoLockTime", 300},
                {"SBOffset", -7},
                {"SBScale", 0.1 + 0.2},
                {"SBToken", plist::Data{{0, 1, 2, 0xff}}},
                {"SBShowOperatorName", false},
                {"SBRecents", plist::Array{"a", plist::Dict{{"when", plist::Date{-1.25}}}}}};
    }
    void writeFile(const plist::Dict& dict, plist::Format format) {
        root.write(kSpringBoard, plist::serialize(plist::Value(dict), format));
    }
    plist::Dict stored() {
        auto read = plist::readDictionary(kSpringBoard);
        EXPECT_TRUE(read.ok()) << root.read(kSpringBoard);
        return read.ok() ? *read.value.get<plist::Dict>() : plist::Dict{};
    }
    void flip(const std::string& label) {
        auto cell = togglepane::IconSwitchCell::create(label, *app);
        cell->switchControl().userSetOn(!cell->switchControl().isOn());
        settle();
    }
    // Every key of `expected` is stored with the same type and value.
    void expectKept(const plist::Dict& expected, const std::string& after) {
        plist::Dict now = stored();
        for (const auto& [key, value] : expected) {
            auto it = now.find(key);
            ASSERT_NE(it, now.end()) << key << " lost after " << after;
            EXPECT_EQ(it->second, value) << key << " changed after " << after;
        }
    }
    // A file in the text form holds no character an XML reader refuses.
    void expectAnyReaderAccepts() {
        const std::string bytes = root.read(kSpringBoard);
        if (plist::formatOf(bytes) == plist::Format::Binary) return;
        for (char c : bytes) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n');
    }
    plist::Format format() { return plist::formatOf(root.read(kSpringBoard)); }
    static int mode(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
};

TEST_F(SpringBoardFileTest, EveryWriterKeepsValuesXmlCannotCarry) {
    app_test::installGraphicsServices(root);
    writeFile(others(), plist::Format::Binary);
    for (const auto& label : kWriters) {
        flip(label);
        expectKept(others(), label);
        expectAnyReaderAccepts();
        EXPECT_EQ(format(), plist::Format::Binary) << label;
    }
    togglepane::carrier::setName("Mine");
    expectKept(others(), "the carrier name");
    EXPECT_EQ(mode(root.real(kSpringBoard)), 0666);
}

TEST_F(SpringBoardFileTest, EachFileKeepsItsOwnFormUntilXmlCannotHoldAValue) {
    const plist::Dict plain = {{"SBAutoLockTime", 300},
                               {"SBOffset", -7},
                               {"SBName", "Tagsmith & <Co>"},
                               {"SBWhen", plist::Date{376056000}},
                               {"SBToken", plist::Data{{1, 2}}}};
    for (plist::Format form : {plist::Format::Xml, plist::Format::Binary}) {
        writeFile(plain, form);
        ::chmod(root.real(kSpringBoard).c_str(), 0600);
        for (const auto& label : kWriters) {
            flip(label);
            EXPECT_EQ(format(), form) << label;
            expectKept(plain, label);
        }
        EXPECT_EQ(mode(root.real(kSpringBoard)), 0666);
    }

    // A carrier name XML cannot carry turns an XML file binary, and a numeric option keeps it so.
    writeFile(plain, plist::Format::Xml);
    togglepane::carrier::setName(
        "A\x01"
        "B");
    EXPECT_EQ(format(), plist::Format::Binary);
    flip("Numeric GSM");
    expectAnyReaderAccepts();
    expectKept(plain, "Numeric GSM");
    EXPECT_EQ(stored()["SBFakeCarrier"], plist::Value("A\x01"
                                                      "B"));
}

// Values at every extreme both forms hold, beside the keys the options change: each rewrite keeps them
// exactly, with their kinds, in their order, in the file's own form.
TEST_F(SpringBoardFileTest, EveryWriterKeepsEveryExtremeValueKindAndOrder) {
    app_test::installGraphicsServices(root);
    plist::Dict extremes = {{"SBDistantFuture", plist::Date{63113904000.0}},  // 4001-01-01
                            {"SBYearOne", plist::Date{-63113904000.0}},
                            {"SBJune1900", plist::Date{-3174249600.0}},
                            {"SBLastSecond", plist::Date{252423993599.0}},  // 9999-12-31 23:59:59
                            {"SBMin", std::numeric_limits<std::int64_t>::min()},
                            {"SBMax", std::numeric_limits<std::int64_t>::max()},
                            {"SBUnsigned", std::numeric_limits<std::uint64_t>::max()},
                            {"SBNaN", std::numeric_limits<double>::quiet_NaN()},
                            {"SBMinusInfinity", -std::numeric_limits<double>::infinity()},
                            {"SBMinusZero", -0.0},
                            {"SBThird", 1.0 / 3},
                            {"SB\xf0\x9f\x98\x80", "beyond \xf0\x9f\x98\x80 the plane"},
                            {"SBData", plist::Data{std::vector<std::uint8_t>(5000, 0x7e)}}};
    for (plist::Format form : {plist::Format::Xml, plist::Format::Binary}) {
        plist::Dict file = extremes;
        if (form == plist::Format::Binary) {
            file["SBArchiveRoot"] = plist::Uid{12};
            file["SBFraction"] = plist::Date{-1.0 / 3};
        }
        writeFile(file, form);
        for (const auto& label : kWriters) {
            flip(label);
            togglepane::carrier::setName(label);
            EXPECT_EQ(format(), form) << label;
            auto read = plist::readDictionary(kSpringBoard);
            ASSERT_TRUE(read.ok());
            std::vector<std::string> order;
            for (const auto& [key, value] : *read.value.get<plist::Dict>()) {
                if (!file.contains(key)) continue;
                order.push_back(key);
                EXPECT_EQ(value, file.at(key)) << key << " after " << label;
            }
            std::vector<std::string> expected;
            for (const auto& [key, value] : file) expected.push_back(key);
            EXPECT_EQ(order, expected) << label;
        }
    }
}

TEST_F(SpringBoardFileTest, AValueNoFormCarriesLeavesTheFileAsItWas) {
    writeFile(others(), plist::Format::Binary);
    const std::string before = root.read(kSpringBoard);
    togglepane::carrier::setName("not UTF-8 \xff");
    EXPECT_EQ(root.read(kSpringBoard), before);
    bool logged = false;
    for (const auto& line : logs)
        logged = logged || line.find("cannot be written exactly") != std::string::npos;
    EXPECT_TRUE(logged);
    // A NaN stored by another program is no reason to refuse a write.
    plist::Dict withNaN = {{"SBWeird", std::numeric_limits<double>::quiet_NaN()}};
    writeFile(withNaN, plist::Format::Xml);
    flip("Numeric Battery");
    const auto* weird = stored()["SBWeird"].get<double>();
    ASSERT_NE(weird, nullptr);
    EXPECT_TRUE(std::isnan(*weird));
    EXPECT_EQ(stored()["SBShowBatteryLevel"], plist::Value(true));
}

}  // namespace
