// Sessions of the togglepane program through its script front end: the screens opened from the home menu,
// their switches and dialogs, and what they leave in the device root.
#include <gtest/gtest.h>

#include "app_files.h"
#include "foundation/plist.h"

namespace {

constexpr const char* kSpringBoard = "/var/mobile/Library/Preferences/com.apple.springboard.plist";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The script acts as a user would. It confirms the repair with Fix Me, then types and sets a
// carrier name with quotes and a non-ASCII letter. Finally it switches Delete Carrier Name on from
// a freshly opened System Options screen.
TEST(OptionsSessions, SystemOptionsRepairAndCarrierFromTheMenu) {
    test_support::TempRoot root{app_test::applicationRoot()};
    // The SpringBoard file starts with only SBShowRSSI true, which is why Numeric Wi-Fi must show
    // on.
    root.write(
        kSpringBoard,
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>SBShowRSSI</key><true/></dict></plist>");
    auto run = test_support::runScript(
        root,
        "tap System Options\n"
        "tap Fix User Dir Permissions\nalert Fix Me\n"
        "tap Custom Carrier (Tagsmith)\ntype Tagsmith \"Mobile\" ü\nalert Set Carrier\n"
        "back\ntap System Options\nswitch Delete Carrier Name on\nscreen\nhome\n");
    // A nonzero status fails here and shows the script's error output.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "title: SYS Options")) << run.out;
    EXPECT_TRUE(contains(run.out, "row: Numeric Wi-Fi | switch=on")) << run.out;
    // Any "error" text in the output fails the test even if the run exited with 0.
    EXPECT_FALSE(contains(run.out, "error")) << run.out;

    const std::string commands = root.commandLog();
    EXPECT_TRUE(contains(commands, "chown -R mobile:mobile /private/var/mobile/Library/AddressBook\n"));
    EXPECT_TRUE(contains(commands, "chown -R mobile:mobile /private/var/mobile/Documents\n"));
    // These are substring checks only, so neither the order nor the count of the logged commands
    // is tested.
    EXPECT_TRUE(contains(commands, "respring")) << commands;

    // The typed name was stored, then "Delete Carrier Name" replaced it with one space.
    foundation::ScopedRoot scope(root.path());
    auto preferences = foundation::plist::readDictionary(kSpringBoard);
    ASSERT_TRUE(preferences.ok());
    const auto& dict = *preferences->get<foundation::plist::Dict>();
    ASSERT_TRUE(dict.count("SBFakeCarrier"));
    EXPECT_EQ(*dict.at("SBFakeCarrier").get<std::string>(), " ");
    // SBShowRSSI surviving shows that the carrier rewrites kept the file's other keys.
    EXPECT_TRUE(dict.count("SBShowRSSI"));
}

TEST(OptionsSessions, WindowAndNotificationOptionsWriteTheirKeys) {
    test_support::TempRoot root{app_test::applicationRoot()};
    auto run = test_support::runScript(
        root,
        "tap Togglepane Options\nswitch *Statusbar Date on\nscroll *No Animation\nswitch *Max Of 2 Rows on\n"
        "back\ntap Notification Options\nswitch Button Titles off\nswitch Info Row on\nscreen\nhome\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(contains(run.out, "error")) << run.out;
    EXPECT_TRUE(contains(run.out, "row: Button Titles | switch=off | image=MoreButtonLabels.png")) << run.out;
    foundation::ScopedRoot scope(root.path());
    auto prefs =
        foundation::plist::readDictionary("/var/mobile/Library/Preferences/com.marlowe.togglepane.plist");
    ASSERT_TRUE(prefs.ok());
    const auto& dict = *prefs->get<foundation::plist::Dict>();
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, std::string>>{{"EnableDate", "1"},
                                                          {"MaxRows", "2"},
                                                          {"NotificationMoreButtonTitles", "0"},
                                                          {"InfoRow", "1"}}) {
        ASSERT_TRUE(dict.count(key)) << key;
        // Values are compared through the text describe gives, so the test does not fix each
        // stored value's type.
        EXPECT_EQ(foundation::plist::describe(dict.at(key)), value) << key;
    }
}

}  // namespace
