// The carrier name dialog: the field starts from SpringBoard's file, "Set Carrier" stores the text exactly
// or removes the key, and a damaged file is never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/plist.h"
#include "options/carrier_name.h"
#include "options_fixture.h"

namespace {

using togglepane::MoreView;

// Each dialog is opened on a newly made system options view, so every round reads the SpringBoard
// file again.
class CarrierTest : public OptionsScreenTest {
  protected:
    // Opens the carrier alert on a system options screen; the field is up once it returns.
    std::shared_ptr<ui::Alert> openCarrier() {
        view = moreView(false);
        view->SetCustomCarrierText();
        auto alert = frontAlert();
        EXPECT_NE(alert, nullptr);
        // alertViewMode 1 marks the open alert as the carrier dialog.
        EXPECT_EQ(view->alertViewMode(), 1);
        return alert;
    }
    // Types `text` into the field and presses "Set Carrier".
    void setCarrier(const std::string& text) {
        auto alert = openCarrier();
        ASSERT_NE(view->carrierField(), nullptr);
        view->carrierField()->userSetText(text);
        // Button 1 is "Set Carrier" (0 is "Cancel"); once the alert is dismissed, the view drops
        // its field.
        EXPECT_TRUE(alert->userPressButton(1).ok());
        settle();
        EXPECT_EQ(view->carrierField(), nullptr);
    }
    // Gives nullopt when the file cannot be read or has no "SBFakeCarrier" key, and otherwise the
    // stored value, whatever its type.
    std::optional<foundation::plist::Value> carrierKey() {
        auto read = foundation::plist::readDictionary(kSpringBoard);
        if (!read.ok()) return std::nullopt;
        const auto& dict = *read->get<foundation::plist::Dict>();
        auto it = dict.find("SBFakeCarrier");
        if (it == dict.end()) return std::nullopt;
        return it->second;
    }
    static int mode(const std::string& path) {
        struct stat info {};
        // Keeps only the permission bits, so 0666 compares directly; a stat failure gives -1.
        return ::stat(path.c_str(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }

    std::shared_ptr<MoreView> view;
};

TEST_F(CarrierTest, FieldStartsWithTheStoredTextAndTheAlertMovesUp) {
    // The stored "&amp;" must come back decoded as "&" in the field.
    writeSpringBoard("<key>SBFakeCarrier</key><string>Tagsmith &amp; Co</string>");
    auto alert = openCarrier();
    EXPECT_EQ(alert->title(), "Carrier Name");
    EXPECT_EQ(alert->message(), "Enter carrier name. Delete to return to default carrier.");
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"Cancel", "Set Carrier"}));
    ASSERT_NE(view->carrierField(), nullptr);
    EXPECT_EQ(view->carrierField()->text(), "Tagsmith & Co");
    EXPECT_TRUE(view->carrierField()->isFirstResponder());
    EXPECT_EQ(view->carrierField()->superview(), alert.get());
    // The alert frame starts above y=120, which is what the test name calls the alert moving up.
    EXPECT_LT(alert->frame().y, 120);
}

TEST_F(CarrierTest, AnyTextRoundTripsExactly) {
    writeSpringBoard("<key>SBShowRSSI</key><true/>");
    // Covers padding, XML specials, multibyte text, a 5000-character string and raw control
    // characters such as CR, bell and escape.
    const std::vector<std::string> texts = {"  two  spaces  ",           "\"quoted\" & 'single' <tag>",
                                            "Télé2 — 中国移动 🚀",        std::string(5000, 'x') + "end",
                                            "tab\there\r\nand\rreturns", std::string("bell\x07") + "\x1b[0m"};
    for (const auto& text : texts) {
        setCarrier(text);
        auto stored = carrierKey();
        ASSERT_TRUE(stored.has_value()) << text;
        ASSERT_NE(stored->get<std::string>(), nullptr);
        EXPECT_EQ(*stored->get<std::string>(), text);
        // A file in the text form must be XML any reader accepts: no raw control characters but tab and LF.
        const std::string bytes = root.read(kSpringBoard);
        // Only a file written in the XML form is scanned; every byte below 0x20 other than tab and
        // LF must be escaped, so CR, bell and escape must not appear raw.
        if (bytes.rfind("<?xml", 0) == 0) {
            for (char c : bytes) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n');
        }
        // The next dialog shows the same text again, and the other keys are kept.
        openCarrier();
        EXPECT_EQ(view->carrierField()->text(), text);
        ui::Alert::dismissAll();
        auto dict = foundation::plist::readDictionary(kSpringBoard);
        ASSERT_TRUE(dict.ok());
        EXPECT_TRUE(dict->get<foundation::plist::Dict>()->count("SBShowRSSI"));
    }
    // After the writes the file is left with mode 0666, and a stored carrier sets the respring
    // flag.
    EXPECT_EQ(mode(root.real(kSpringBoard)), 0666);
    EXPECT_TRUE(app->needsRespring());
}

TEST_F(CarrierTest, EmptyTextRemovesTheKeyAndOneSpaceReadsAsDeletedCarrier) {
    writeSpringBoard("<key>SBFakeCarrier</key><string>Old</string><key>SBShowRSSI</key><true/>");
    // An empty text removes the key entirely rather than storing "".
    setCarrier("");
    EXPECT_FALSE(carrierKey().has_value());
    EXPECT_TRUE(app->needsRespring());

    // A single space is stored, and the last row of the system section then reads "Delete Carrier
    // Name" as on.
    setCarrier(" ");
    EXPECT_EQ(rowsOf(moreView(false)->table(), 0).back(), "Delete Carrier Name=on");
}

TEST_F(CarrierTest, CancelTouchesNothing) {
    writeSpringBoard("<key>SBFakeCarrier</key><string>Old</string>");
    ::chmod(root.real(kSpringBoard).c_str(), 0600);
    const std::string before = root.read(kSpringBoard);
    auto alert = openCarrier();
    view->carrierField()->userSetText("New");
    // Cancel leaves the file's bytes and its 0600 mode unchanged, sets no respring, and still
    // drops the field.
    EXPECT_TRUE(alert->userPressButton(0).ok());
    settle();
    EXPECT_EQ(root.read(kSpringBoard), before);
    EXPECT_EQ(mode(root.real(kSpringBoard)), 0600);
    EXPECT_FALSE(app->needsRespring());
    EXPECT_EQ(view->carrierField(), nullptr);
}

TEST_F(CarrierTest, OlderCallbackFormSetsWithButtonTwo) {
    writeSpringBoard("");
    auto alert = openCarrier();
    view->carrierField()->userSetText("Older");
    // The older callback uses index 2 for "Set Carrier", and it stores the text too.
    view->alertSheetButtonClicked(*alert, 2);
    settle();
    ASSERT_TRUE(carrierKey().has_value());
    EXPECT_EQ(*carrierKey()->get<std::string>(), "Older");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(CarrierTest, DamagedOrMissingFileIsNeverReplaced) {
    // Covers a truncated XML file, a binary header with nothing after it, and a plist whose root
    // is an array: each opens with an empty field, and a set leaves the bytes as they were.
    for (const std::string& bytes :
         {std::string("<?xml version=\"1.0\"?><plist><dict><key>SB"), std::string("bplist00"),
          std::string("<plist version=\"1.0\"><array/></plist>")}) {
        root.write(kSpringBoard, bytes);
        auto alert = openCarrier();
        EXPECT_EQ(view->carrierField()->text(), "") << bytes;
        view->carrierField()->userSetText("Mine");
        EXPECT_TRUE(alert->userPressButton(1).ok());
        settle();
        EXPECT_EQ(root.read(kSpringBoard), bytes);
        // The mode is still set to 0666 and the respring is still flagged, even though the
        // contents are kept.
        EXPECT_EQ(mode(root.real(kSpringBoard)), 0666);
    }
    EXPECT_TRUE(app->needsRespring());
    // With no file at all, setting a carrier does not create one.
    std::filesystem::remove(root.real(kSpringBoard));
    setCarrier("Mine");
    EXPECT_FALSE(root.exists(kSpringBoard));
}

}  // namespace
