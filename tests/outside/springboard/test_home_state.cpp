// What the home screen reads when it starts: icons without the hidden ones, docks, toggles, status bar.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/plist.h"
#include "home_state.h"
#include "support/temp_root.h"

namespace springboard_test {
namespace {

std::vector<std::string> ids(const std::vector<springboard::Icon>& icons) {
    std::vector<std::string> out;
    for (const auto& icon : icons) out.push_back(icon.id);
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool hideIcon(const std::string& id) {
    // Loads the library at HIDE_LIBRARY_FILE afresh on each call; returns false when it cannot
    // load or lacks HideIconViaDisplayId, otherwise whatever that function reports.
    void* library = ::dlopen(HIDE_LIBRARY_FILE, RTLD_LAZY);
    if (!library) return false;
    auto hide = reinterpret_cast<bool (*)(const char*)>(::dlsym(library, "HideIconViaDisplayId"));
    // The short circuit skips the call when the symbol is missing, and the result is taken before
    // dlclose so the function is never called after its library is closed.
    const bool done = hide && hide(id.c_str());
    ::dlclose(library);
    return done;
}

// The state is loaded once at the top and kept, so the later hides can be checked against both
// that kept copy and a fresh load.
TEST(HomeState, IconsLeaveOutHiddenSheetAndDockItemsAndKeepWebClips) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    auto state = springboard::HomeState::load();
    auto icons = ids(state.icons);
    // The embedded root's icon list is expected to hold these ids, lose the hidden, AdSheet and
    // dock ones, and keep web clips, which are listed by a hex id rather than a bundle id.
    EXPECT_TRUE(has(icons, "com.marlowe.togglepane"));
    EXPECT_TRUE(has(icons, "com.smallsums.tipcalc"));
    EXPECT_TRUE(has(icons, "3A7F0C9E5B6D4E21A8B9C0D1E2F31415"));  // a web clip
    EXPECT_FALSE(has(icons, "com.apple.stocks"));                 // hidden by libhide
    EXPECT_FALSE(has(icons, "com.apple.AdSheet"));
    EXPECT_FALSE(has(icons, "com.apple.mobilephone"));  // in the dock
    // The dock is compared as a vector, so its order counts as well as its members.
    EXPECT_EQ(ids(state.dock), (std::vector<std::string>{"com.apple.mobilephone", "com.apple.mobilemail",
                                                         "com.apple.mobilesafari", "com.apple.mobileipod"}));
    for (const auto& icon : state.icons) EXPECT_FALSE(icon.name.empty()) << icon.id;
    auto app = std::find_if(state.icons.begin(), state.icons.end(),
                            [](const auto& icon) { return icon.id == "com.marlowe.togglepane"; });
    EXPECT_EQ(app->name, "Togglepane");
    EXPECT_EQ(app->image, "/Applications/Togglepane.app/Icon.png");
    EXPECT_TRUE(state.applicationInstalled);

    // Hidden now, but the home screen shows it until it starts again.
    ASSERT_TRUE(hideIcon("com.smallsums.tipcalc"));
    // The test expects hiding under this id to remove the icon listed as com.marlowe.togglepane on
    // the next load.
    ASSERT_TRUE(hideIcon("com.orvk.marlowe.togglepane"));  // the application's "Show Icon" off
    // The state loaded before the hides is a snapshot: it keeps tipcalc even though tipcalc is now
    // hidden.
    EXPECT_TRUE(has(ids(state.icons), "com.smallsums.tipcalc"));
    // Only a new load applies both hides.
    auto again = ids(springboard::HomeState::load().icons);
    EXPECT_FALSE(has(again, "com.smallsums.tipcalc"));
    EXPECT_FALSE(has(again, "com.marlowe.togglepane"));
}

TEST(HomeState, WithoutTheHideLibraryEveryIconShows) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    // With the library file gone from the root, load no longer hides anything, so stocks, hidden
    // in the test above, comes back.
    std::filesystem::remove(root.real("/usr/lib/hide.dylib"));
    EXPECT_TRUE(has(ids(springboard::HomeState::load().icons), "com.apple.stocks"));
}

TEST(HomeState, EnabledTogglesKeepTheSavedOrderWithoutOffMarkersDoublesOrStrangers) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    auto names = [](const std::vector<springboard::Toggle>& toggles) {
        std::vector<std::string> out;
        for (const auto& t : toggles) out.push_back(t.name);
        return out;
    };
    // Location has an OFF marker in the embedded root.
    auto enabled = springboard::enabledToggles(
        {"SSH", "Location", "Wi-Fi", "SSH", "Teleport", "../Toggles/SSH", "Bluetooth"}, "iPhone");
    // Location is dropped for its OFF marker, the second SSH as a double, Teleport as unknown, and
    // the path-like name as a stranger; the survivors keep the order given.
    EXPECT_EQ(names(enabled), (std::vector<std::string>{"SSH", "Wi-Fi", "Bluetooth"}));
    EXPECT_EQ(enabled[0].notifications.size(), 3u);
    // With device "iPod" the test expects Bluetooth and 3g to be left out, so only SSH remains.
    EXPECT_EQ(names(springboard::enabledToggles({"Bluetooth", "SSH", "3g"}, "iPod")),
              std::vector<std::string>{"SSH"});

    // The saved Toggles list decides the window's toggles and their order on the next load.
    root.setPreferenceList("Toggles", {"Wi-Fi", "SSH"});
    EXPECT_EQ(names(springboard::HomeState::load().window.toggles),
              (std::vector<std::string>{"Wi-Fi", "SSH"}));
}

TEST(HomeState, WindowWidgetAndStatusBarOptionsComeFromTheirStores) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    // These are the values a new user's root gives before any preference is set.
    auto fresh = springboard::HomeState::load();
    EXPECT_EQ(fresh.window.maxRows, 3);
    EXPECT_FALSE(fresh.window.arrow);
    EXPECT_TRUE(fresh.widget.available);
    EXPECT_TRUE(fresh.widget.buttonTitles);
    EXPECT_EQ(fresh.widget.theme.name, "Midnight");  // the embedded root's NotificationTheme
    EXPECT_TRUE(fresh.statusBar.carrierShown);
    EXPECT_EQ(fresh.statusBar.carrier, "Carrier");

    // Preferences are stored as strings; each of these switches a default shown above.
    root.setPreference("MaxRows", "2");
    root.setPreference("ShowArrow", "1");
    root.setPreference("CenterWindow", "1");
    root.setPreference("NotificationMoreButtonTitles", "0");
    root.setPreference("SeparateNotificationToggles", "1");
    root.setPreference("EnableDate", "1");
    root.setPreference("24hrClock", "1");
    namespace plist = foundation::plist;
    // A carrier made only of a space is expected to hide the carrier rather than show a blank
    // name.
    plist::Dict prefs{{"SBFakeCarrier", plist::Value(" ")}, {"SBShowBatteryLevel", plist::Value(true)}};
    ASSERT_TRUE(plist::writeFile("/var/mobile/Library/Preferences/com.apple.springboard.plist",
                                 plist::Value(prefs), plist::Format::Binary)
                    .ok());
    auto state = springboard::HomeState::load();
    EXPECT_EQ(state.window.maxRows, 2);
    EXPECT_TRUE(state.window.arrow && state.window.centered);
    EXPECT_FALSE(state.widget.buttonTitles);
    ASSERT_EQ(state.widget.toggles.size(), 4u);  // NotificationToggles
    EXPECT_EQ(state.widget.toggles[0].name, "Airplane");
    EXPECT_TRUE(state.statusBar.date && state.statusBar.clock24 && state.statusBar.numericBattery);
    EXPECT_FALSE(state.statusBar.carrierShown);

    // The widget is available by default, but this preference turns it off on the next load.
    root.setPreference("DisableNotificationToggles", "1");
    EXPECT_FALSE(springboard::HomeState::load().widget.available);
}

TEST(HomeState, NoWidgetBeforeIosFive) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    // Replacing the version file with ProductVersion 4.2.1 is enough for load to report no widget.
    root.write(
        "/System/Library/CoreServices/SystemVersion.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ProductVersion</key><string>4.2.1</string>"
        "</dict></plist>");
    EXPECT_FALSE(springboard::HomeState::load().widget.available);
}

}  // namespace
}  // namespace springboard_test
