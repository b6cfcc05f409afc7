// Every option of the table: how it reads an empty store, what its first change writes, and the odd values.
#include <gtest/gtest.h>

#include <map>

#include "app_fixture.h"
#include "options/icon_switch_cell.h"
#include "recording_services.h"

namespace {

using togglepane::IconSwitchCell;

// The same path serves the options under test and the helpers below, which write it through the
// temporary root and read it back as a property list.
constexpr const char* kSpringBoard = "/var/mobile/Library/Preferences/com.apple.springboard.plist";
// The line the Apple Killswitch option appends when switched off. The tests compare whole file
// texts, so its exact spacing and line end matter.
const std::string kBlockLine = "127.0.0.1   iphone-services.apple.com\n";

// Each test drives option rows against the installed application, as a user would, and then reads
// what the stores hold.
class OptionTest : public AppTest {
  protected:
    // Flips the row's switch as the user does and returns the row.
    std::shared_ptr<IconSwitchCell> flip(const std::string& label) {
        // A new cell reads its state from the stores each time, so flipping it twice turns an
        // option off and on again.
        auto cell = IconSwitchCell::create(label, *app);
        cell->switchControl().userSetOn(!cell->switchControl().isOn());
        // Each switch change in these tests is followed by settle() before any store is read.
        settle();
        return cell;
    }
    // Wraps the given keys and values in a minimal XML property-list dictionary, so a test names
    // only the entries it needs.
    void writeSpringBoard(const std::string& dictBody) {
        root.write(kSpringBoard, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                     dictBody + "</dict></plist>\n");
    }
    // Gives nullopt when the file cannot be read as a dictionary as well as when the key is
    // absent. The carrier test relies on this to show that a key was removed rather than emptied.
    std::optional<foundation::plist::Value> springBoardKey(const std::string& key) {
        auto dict = foundation::plist::readDictionary(kSpringBoard);
        if (!dict.ok()) return std::nullopt;
        const auto& d = *dict.value.get<foundation::plist::Dict>();
        auto it = d.find(key);
        if (it == d.end()) return std::nullopt;
        return it->second;
    }
};

// Each label paired with the key it uses in the application's own preferences. Labels must match
// exactly, leading asterisk included: a lower-case label is inert.
const std::vector<std::pair<std::string, std::string>> kDomainOptions = {
    {"Disable Window", "DisableWindow"},
    {"Disable Toggles", "DisableNotificationToggles"},
    {"Separate List", "SeparateNotificationToggles"},
    {"*Statusbar Date", "EnableDate"},
    {"*24hour Time Format", "24hrClock"},
    {"*Statusbar Free Mem", "EnableFreeMemory"},
    {"*Statusbar IP Addr", "StatusbarIp"},
    {"*Statusbar Wi-Fi SSID", "StatusbarSsid"},
    {"*Use . for / in Date", "DotDate"},
    {"*Allow Launch In Call", "AllowInCall"},
    {"*Shows Hold Icons", "PreventHoldIndicators"},
    {"*Max Of 2 Rows", "MaxRows"},
    {"*Disable Landscape", "DisableLandscape"},
    {"*Center Window", "CenterWindow"},
    {"*Show Window Arrow", "ShowArrow"},
    {"*No Animation", "NoAnimation"},
    {"Info Row", "InfoRow"},
    {"More Button Row", "MoreButtonRow"},
    {"Show Title", "NotificationShowTitle"},
    {"Button Titles", "NotificationMoreButtonTitles"},
    {"No Toggle Labels", "NotificationNoToggleLabels"},
    {"Refresh On Show", "NotificationTogglesRefreshOnShow"},
};

// Only two options read as on when their key is absent. The first flip writes "1" except where
// firstWrite says otherwise. For example, "*Max Of 2 Rows" reads off, is turned on, stores "2",
// and a fresh cell then reads it as on. "*Shows Hold Icons" starts on and is turned off by writing
// "1".
TEST_F(OptionTest, EmptyStoresReadAndFirstChangesWrite) {
    // No preferences, no SpringBoard file, no icon hiding library, a hosts file without the service host.
    const std::map<std::string, bool> onWhenEmpty = {{"*Shows Hold Icons", true}, {"Button Titles", true}};
    const std::map<std::string, std::string> firstWrite = {
        {"*Shows Hold Icons", "1"}, {"Button Titles", "0"}, {"*Max Of 2 Rows", "2"}};
    for (const auto& [label, key] : kDomainOptions) {
        auto cell = IconSwitchCell::create(label, *app);
        EXPECT_EQ(cell->switchControl().isOn(), onWhenEmpty.count(label) > 0) << label;
        EXPECT_EQ(cell->text(), label);
        EXPECT_EQ(cell->font(), (ui::Font{"Helvetica", 15}));
        EXPECT_EQ(cell->accessoryView().get(), &cell->switchControl());
        cell->switchControl().userSetOn(!cell->switchControl().isOn());
        settle();
        auto expected = firstWrite.count(label) ? firstWrite.at(label) : "1";
        EXPECT_EQ(pref(key), expected) << label;
        EXPECT_EQ(IconSwitchCell::create(label, *app)->switchControl().isOn(), !onWhenEmpty.count(label))
            << label;
    }
    // All options were flipped here, so this only shows that a respring is pending. The per-option
    // requests are checked in EachChangeAsksForWhatItNeedsAndNothingElse.
    EXPECT_TRUE(app->needsRespring());
    // With no icon-hiding library and no service line in the hosts file, both of these read as on.
    // Without the SpringBoard file, the four options below read as off.
    for (const char* label : {"Show Icon", "Apple Killswitch"})
        EXPECT_TRUE(IconSwitchCell::readOption(label));
    for (const char* label : {"Numeric Battery", "Numeric Wi-Fi", "Numeric GSM", "Delete Carrier Name"})
        EXPECT_FALSE(IconSwitchCell::readOption(label)) << label;
}

// These stored values differ from what a flip writes. EnableDate "2" reads off, and flipping it
// writes "1". DotDate, stored as integer 1, reads on and is rewritten as the string "0". MaxRows
// "2" reads on, and turning it off writes "3". For the two inverted options, "0" and "1" read as
// off.
TEST_F(OptionTest, OddStoredValues) {
    root.setPreferences(
        "<key>EnableDate</key><string>2</string><key>DotDate</key><integer>1</integer>"
        "<key>MaxRows</key><string>2</string><key>NotificationMoreButtonTitles</key><string>0</string>"
        "<key>PreventHoldIndicators</key><string>1</string>");
    EXPECT_FALSE(IconSwitchCell::readOption("*Statusbar Date"));
    flip("*Statusbar Date");
    EXPECT_EQ(pref("EnableDate"), "1");
    EXPECT_TRUE(IconSwitchCell::readOption("*Use . for / in Date"));
    flip("*Use . for / in Date");
    EXPECT_EQ(pref("DotDate"), "0");
    // The integer stored before is replaced by a string, not by another integer.
    EXPECT_TRUE(prefs().object("DotDate")->is<std::string>());
    EXPECT_TRUE(IconSwitchCell::readOption("*Max Of 2 Rows"));
    flip("*Max Of 2 Rows");
    EXPECT_EQ(pref("MaxRows"), "3");
    EXPECT_FALSE(IconSwitchCell::readOption("Button Titles"));
    flip("Button Titles");
    EXPECT_EQ(pref("NotificationMoreButtonTitles"), "1");
    EXPECT_FALSE(IconSwitchCell::readOption("*Shows Hold Icons"));
    flip("*Shows Hold Icons");
    EXPECT_EQ(pref("PreventHoldIndicators"), "0");
    // What is on disk, not only in memory.
    EXPECT_NE(root.read("/var/mobile/Library/Preferences/com.marlowe.togglepane.plist").size(), 0u);
}

// "show icon" differs from "Show Icon" only in case, yet its switch reads off. Turning it on asks
// for nothing and shows no alert.
TEST_F(OptionTest, UnknownOrCaseDifferentLabelIsInert) {
    auto cell = IconSwitchCell::create("show icon", *app);
    EXPECT_FALSE(cell->switchControl().isOn());
    cell->switchControl().userSetOn(true);
    settle();
    EXPECT_FALSE(app->needsRespring());
    EXPECT_FALSE(app->needsIconReload());
    EXPECT_TRUE(alerts().empty());
}

// The alert comes on each change, off as well as on. Turning the option off stores "0" rather than
// removing the key.
TEST_F(OptionTest, DisableWindowTellsTheWayBackOnEveryChange) {
    flip("Disable Window");
    flip("Disable Window");
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->title(), "Hiding Icon");
    EXPECT_EQ(shown[0]->buttonTitles(), std::vector<std::string>{"OK"});
    EXPECT_EQ(pref("DisableWindow"), "0");
}

// With the blocking line present, the switch reads off. Turning it on drops every line naming the
// host, the comment included, and leaves the unended last line exactly as it was.
TEST_F(OptionTest, KillswitchRemovesEveryMentionAndAddsOneLine) {
    root.write("/etc/hosts",
               "127.0.0.1 localhost\n" + kBlockLine + "# iphone-services.apple.com old\n::1 localhost");
    auto cell = IconSwitchCell::create("Apple Killswitch", *app);
    EXPECT_FALSE(cell->switchControl().isOn());
    cell->switchControl().userSetOn(true);
    settle();
    EXPECT_EQ(root.read("/etc/hosts"), "127.0.0.1 localhost\n::1 localhost");
    EXPECT_FALSE(root.exists("/etc/hosts.new"));
    flip("Apple Killswitch");
    // The last line had no line end; the blocking line still starts a line of its own.
    EXPECT_EQ(root.read("/etc/hosts"), "127.0.0.1 localhost\n::1 localhost\n" + kBlockLine);
    EXPECT_FALSE(IconSwitchCell::readOption("Apple Killswitch"));
    EXPECT_FALSE(app->needsRespring());
}

// With no hosts file, no line names the host, so the switch reads on. Turning it off creates the
// file holding only the blocking line.
TEST_F(OptionTest, KillswitchWithoutHostsFileWritesOnlyTheBlockingLine) {
    std::filesystem::remove(root.real("/etc/hosts"));
    EXPECT_TRUE(IconSwitchCell::readOption("Apple Killswitch"));
    flip("Apple Killswitch");
    EXPECT_EQ(root.read("/etc/hosts"), kBlockLine);
}

// Only the value " " counts as a deleted carrier name, so "AT&T" reads off. SBShowRSSI true reads
// as Numeric Wi-Fi on, and flipping it writes false. Numeric Battery is absent, so it reads off
// and then writes true.
TEST_F(OptionTest, SpringBoardOptionsKeepTheRestOfTheFile) {
    app_test::installGraphicsServices(root);
    writeSpringBoard(
        "<key>SBFakeCarrier</key><string>AT&amp;T</string><key>SBShowRSSI</key><true/>"
        "<key>Other</key><string>kept</string>");
    EXPECT_TRUE(IconSwitchCell::readOption("Numeric Wi-Fi"));
    EXPECT_FALSE(IconSwitchCell::readOption("Delete Carrier Name"));
    flip("Numeric Wi-Fi");
    flip("Numeric Battery");
    EXPECT_EQ(springBoardKey("SBShowRSSI"), foundation::plist::Value(false));
    EXPECT_EQ(springBoardKey("SBShowBatteryLevel"), foundation::plist::Value(true));
    EXPECT_FALSE(app->needsRespring());
    // The numeric options ask for no respring, but the command log shows that a command naming the
    // changed key ran.
    EXPECT_NE(root.commandLog().find("SBShowRSSI"), std::string::npos) << root.commandLog();
    flip("Delete Carrier Name");
    EXPECT_EQ(springBoardKey("SBFakeCarrier"), foundation::plist::Value(" "));
    EXPECT_TRUE(IconSwitchCell::readOption("Delete Carrier Name"));
    flip("Delete Carrier Name");
    // The second flip removes the key rather than restoring the earlier "AT&T".
    EXPECT_FALSE(springBoardKey("SBFakeCarrier"));
    EXPECT_EQ(springBoardKey("Other"), foundation::plist::Value("kept"));
    EXPECT_TRUE(app->needsRespring());
    struct stat st {};
    ASSERT_EQ(::stat(root.real(kSpringBoard).c_str(), &st), 0);
    // After the rewrite, the file's permission bits are 0666.
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}

// A missing file is not created by any flip, though Delete Carrier Name still asks for its
// respring. A file that does not parse is left byte for byte.
TEST_F(OptionTest, MissingOrCorruptSpringBoardFileIsNeverReplaced) {
    flip("Numeric GSM");
    EXPECT_FALSE(root.exists(kSpringBoard));
    flip("Delete Carrier Name");
    EXPECT_FALSE(root.exists(kSpringBoard));
    EXPECT_TRUE(app->needsRespring());

    root.write(kSpringBoard, "<?xml version=\"1.0\"?><plist><dict><key>SBShow");
    flip("Numeric Battery");
    flip("Delete Carrier Name");
    EXPECT_EQ(root.read(kSpringBoard), "<?xml version=\"1.0\"?><plist><dict><key>SBShow");
}

// With the library installed, hiding the icon sets the icon-reload flag, shows one alert and
// records the application's identifier in the library's preferences. Showing the icon again adds
// no alert.
TEST_F(OptionTest, ShowIconHidesThroughTheLibrary) {
    app_test::installHideLibrary(root);
    auto cell = IconSwitchCell::create("Show Icon", *app);
    EXPECT_TRUE(cell->switchControl().isOn());
    cell->switchControl().userSetOn(false);
    settle();
    EXPECT_TRUE(app->needsIconReload());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->message(),
              "You can still launch the more app from springboard in spotlight search");
    EXPECT_FALSE(IconSwitchCell::readOption("Show Icon"));
    EXPECT_NE(root.read("/var/mobile/Library/Preferences/libhide.plist").find("com.orvk.marlowe.togglepane"),
              std::string::npos);
    flip("Show Icon");  // on again: no message
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(IconSwitchCell::readOption("Show Icon"));
}

// One change at a time, so an option that forgets its respring is not hidden by the others' requests.
TEST_F(OptionTest, EachChangeAsksForWhatItNeedsAndNothingElse) {
    // RecordingServices records an alert as "title: message".
    const std::string hidden =
        "Hiding Icon: You can still launch the more app from springboard in spotlight search";
    const std::string wayBack =
        "Hiding Icon: You can get back to more app to change this setting by launching togglepane from "
        "springboard, ios5 notification section, or spotlight search page";
    // Options missing from this map, which are all those in kDomainOptions, must ask for exactly
    // one "respring".
    const std::map<std::string, app_test::Requests> asks = {
        {"Show Icon", {hidden}},  // without the library nothing changed, so no icon reload
        {"Disable Window", {"respring", wayBack}},
        {"Numeric Battery", {}},
        {"Numeric Wi-Fi", {}},
        {"Numeric GSM", {}},
        {"Apple Killswitch", {}},
        {"Delete Carrier Name", {"respring"}},
    };
    // Domain options come first, then the map's labels in key order.
    std::vector<std::string> labels;
    for (const auto& [label, key] : kDomainOptions) labels.push_back(label);
    for (const auto& [label, requests] : asks) labels.push_back(label);
    // The cells are given the recording services instead of the application, so the application's
    // flags and alerts must stay untouched, as checked after the loop.
    app_test::RecordingServices services;
    for (const auto& label : labels) {
        auto cell = IconSwitchCell::create(label, services);
        cell->switchControl().userSetOn(!cell->switchControl().isOn());
        settle();
        // Taking the requests after every change compares each option's requests alone.
        EXPECT_EQ(services.take(), asks.count(label) ? asks.at(label) : app_test::Requests{"respring"})
            << label;
    }
    EXPECT_FALSE(app->needsRespring());
    EXPECT_TRUE(alerts().empty());

    // With the library installed, hiding records the alert before the icon reload, and showing
    // records only the reload. No settle() is needed for these requests to be recorded.
    app_test::installHideLibrary(root);
    auto showIcon = IconSwitchCell::create("Show Icon", services);
    showIcon->switchControl().userSetOn(false);
    EXPECT_EQ(services.take(), (app_test::Requests{hidden, "icon reload"}));
    showIcon->switchControl().userSetOn(true);
    EXPECT_EQ(services.take(), app_test::Requests{"icon reload"});
}

// Flipping from on hides the icon. Without the library, only the message appears.
TEST_F(OptionTest, ShowIconWithoutLibrarySetsNoFlag) {
    flip("Show Icon");
    EXPECT_FALSE(app->needsIconReload());
    EXPECT_EQ(alerts().size(), 1u);  // the message shows whatever the library answered
}

}  // namespace
