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
        auto cell = togglepane::IconSwitchCell::create(label);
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

TEST_F(SpringBoardFileTest, AValueNoFormCarriesLeavesTheFileAsItWas) {
    writeFile(others(), plist::Format::Binary);
    const std::string before = root.read(kSpringBoard);
    togglepane::carrier::setName(std::string("cut\0off", 7));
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
