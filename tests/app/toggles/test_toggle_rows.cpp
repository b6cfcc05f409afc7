// The toggle rows: which image a row shows, what flipping its switch writes, and a session of the program on
// a copy of the embedded device root.
#include <gtest/gtest.h>

#include "toggles/main_view.h"
#include "toggles/switch_view_cell.h"
#include "toggles_fixture.h"

using namespace toggles_test;
using Names = std::vector<std::string>;

namespace {

// The placeholder icon, used when neither the stored theme nor Default has both images for a
// toggle.
constexpr const char* kBlank = "/Applications/Togglepane.app/blank.png";

class ToggleRowsTest : public TogglesTest {
  protected:
    void addImage(const std::string& theme, const std::string& toggle, const char* file) {
        root.write(std::string(kThemes) + "/" + theme + "/" + toggle + "/" + file, samplePng());
    }
    static std::string themed(const std::string& theme, const std::string& toggle, const char* file) {
        return std::string(kThemes) + "/" + theme + "/" + toggle + "/" + file;
    }
    // Finds the row through the view's own list of toggle names, in section 0. It returns null if
    // either the view or the name is not found.
    std::shared_ptr<togglepane::SwitchViewCell> cell(const std::string& name) {
        run("screen");  // lays the table out
        auto view = std::dynamic_pointer_cast<togglepane::MainView>(
            app->navController()->topViewController()->view());
        if (!view) return nullptr;
        const auto& names = view->toggles();
        auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end()) return nullptr;
        return std::dynamic_pointer_cast<togglepane::SwitchViewCell>(
            view->table()->cellForRowAtIndexPath({0, int(at - names.begin())}));
    }
    // The icon view of the row: its frame and the file it shows ("" when empty).
    static std::pair<ui::Rect, std::string> icon(const togglepane::SwitchViewCell& row) {
        // Returns the first image subview of the row; if there is none, it returns a zero frame
        // and an empty path.
        for (const auto& child : row.subviews())
            if (auto* image = dynamic_cast<ui::ImageView*>(child.get()))
                return {image->frame(), image->image() ? image->image()->devicePath() : ""};
        return {};
    }
};

TEST_F(ToggleRowsTest, ImageComesFromTheWindowThemeThenDefaultThenThePlaceholder) {
    install({"Both", "OnlyOn", "Neither"});
    for (const char* file : {"on.png", "off.png"}) {
        addImage("Custom", "Both", file);
        addImage("Default", "OnlyOn", file);
    }
    addImage("Custom", "OnlyOn", "on.png");  // half a pair is passed over
    root.setPreferences(
        "<key>FirstOpen</key><string>2</string><key>Theme</key><string>Custom</string>"
        "<key>Toggles</key><array><string>Both</string></array>");
    launch();
    openWindowList();

    auto both = cell("Both");
    ASSERT_TRUE(both);
    // "Custom" has both images for "Both", so "Custom" supplies the icon, and the saved toggle
    // shows "on.png".
    EXPECT_EQ(both->iconString(), themed("Custom", "Both", "on.png"));
    EXPECT_EQ(icon(*both), std::make_pair(ui::Rect{15, 8, 30, 30}, themed("Custom", "Both", "on.png")));
    ASSERT_TRUE(both->image());
    // The cell's own image is a separate blank image; the icon is drawn in its own 30×30 subview
    // at (15, 8).
    EXPECT_EQ(both->image()->devicePath(), "/Applications/Togglepane.app/blankimage.png");
    ASSERT_EQ(run("switch Both off"), "ok");
    // The cell is fetched again after the switch, and its icon now shows "off.png".
    EXPECT_EQ(icon(*cell("Both")).second, themed("Custom", "Both", "off.png"));

    // "Custom" has only "on.png" for OnlyOn, so the pair from Default is used. OnlyOn is not
    // saved, so it shows "off.png".
    EXPECT_EQ(cell("OnlyOn")->iconString(), themed("Default", "OnlyOn", "off.png"));
    // Neither theme has images for "Neither", so the placeholder path is used.
    EXPECT_EQ(cell("Neither")->iconString(), kBlank);
}

TEST_F(ToggleRowsTest, WithoutAThemeStoredTheDefaultPairShows) {
    install({"Wi-Fi"});
    for (const char* file : {"on.png", "off.png"}) addImage("Default", "Wi-Fi", file);
    // FirstOpen is preset and no "Theme" is stored, so the Default folder supplies the pair.
    root.setPreferences("<key>FirstOpen</key><string>2</string>");
    launch();
    openWindowList();
    EXPECT_EQ(cell("Wi-Fi")->iconString(), themed("Default", "Wi-Fi", "off.png"));
}

TEST_F(ToggleRowsTest, SwitchingOnDeletesTheMarkerAndAppendsSwitchingOffRemovesEveryCopy) {
    install({"A", "B"});
    markOff("A");
    root.setPreferences("<key>Toggles</key><array><string>A</string><string>B</string></array>");
    launch();
    openWindowList();
    // "A" is saved but marked off, so its row shows as off.
    ASSERT_EQ(rows(), (Names{"A:off", "B:on"}));

    ASSERT_EQ(run("switch A on"), "ok");
    EXPECT_FALSE(hasOffMarker("A"));
    // Switching on deletes the marker and appends the name even though "A" is already listed,
    // which gives A, B, A.
    EXPECT_EQ(saved("Toggles"), (Names{"A", "B", "A"}));
    EXPECT_TRUE(app->needsRespring());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "enabling toggle A for Toggles"), logs.end());

    ASSERT_EQ(run("switch A off"), "ok");
    // Switching off removes every copy of the name.
    EXPECT_EQ(saved("Toggles"), (Names{"B"}));
    EXPECT_FALSE(hasOffMarker("A")) << "switching off never makes a marker";
    EXPECT_NE(std::find(logs.begin(), logs.end(), "disabling toggle A for Toggles"), logs.end());

    // Switching on a toggle without a marker is not an error either.
    ASSERT_EQ(run("switch A on"), "ok");
    // The name is appended at the end again, after "B".
    EXPECT_EQ(saved("Toggles"), (Names{"B", "A"}));
}

// Items of other kinds in the stored list (a number, a dictionary another tool wrote) keep their places: only
// the toggle's own name is added or removed.
TEST_F(ToggleRowsTest, SwitchingKeepsForeignItemsOfTheListInPlace) {
    using foundation::plist::Array;
    using foundation::plist::Dict;
    using foundation::plist::Value;
    install({"Wi-Fi", "SSH", "Vibrate"});
    root.setPreferences(
        "<key>Toggles</key><array><string>Wi-Fi</string><integer>5</integer><string>SSH</string>"
        "<dict><key>k</key><string>v</string></dict></array>");
    launch();
    openWindowList();
    // Reads through a new Defaults object for the domain each time, so the comparison sees the
    // whole stored array, with its integer and dictionary items included.
    auto stored = [] {
        foundation::Defaults fresh("com.marlowe.togglepane");
        auto value = fresh.object("Toggles");
        return value ? *value : Value();
    };
    ASSERT_EQ(run("switch Vibrate on"), "ok");
    // The new name goes after the foreign items.
    EXPECT_EQ(stored(), Value(Array{"Wi-Fi", 5, "SSH", Dict{{"k", "v"}}, "Vibrate"}));
    ASSERT_EQ(run("switch Wi-Fi off"), "ok");
    // Only the string "Wi-Fi" is removed; the integer and the dictionary keep their order.
    EXPECT_EQ(stored(), Value(Array{5, "SSH", Dict{{"k", "v"}}, "Vibrate"}));
}

TEST_F(ToggleRowsTest, NotificationRowsWriteTheirListButShowTheWindowTheme) {
    install({"A"});
    for (const char* file : {"on.png", "off.png"}) {
        addImage("Window", "A", file);
        addImage("Widget", "A", file);
    }
    root.setPreferences(
        "<key>FirstOpen</key><string>2</string><key>Theme</key><string>Window</string>"
        "<key>NotificationTheme</key><string>Widget</string>"
        "<key>SeparateNotificationToggles</key><string>1</string>");
    launch();
    openNotificationList();
    ASSERT_EQ(run("switch A on"), "ok");
    EXPECT_EQ(saved("NotificationToggles"), (Names{"A"}));
    // Nothing is written to the window list.
    EXPECT_EQ(saved("Toggles"), Names{});
    // The icon comes from the window theme ("Theme"), even on the notification list;
    // "NotificationTheme" is not used for it.
    EXPECT_EQ(cell("A")->iconString(), themed("Window", "A", "on.png"));
}

// The program on a copy of the embedded toggles, themes and preferences, as a new user would find them.
TEST(ToggleSession, EnableDisableReorderAndSaveOnTheEmbeddedRoot) {
    test_support::TempRoot root{app_test::applicationRoot()};
    const fs::path device = fs::path(TOGGLEPANE_TEST_SOURCE_DIR) / "device";
    // Copies the embedded toggles, themes and preferences into the temporary root, so the run does
    // not change the source tree.
    fs::copy(device / "var/mobile/Library/Togglepane", root.real("/var/mobile/Library/Togglepane"),
             fs::copy_options::recursive);
    fs::copy_file(device / "var/mobile/Library/Preferences/com.marlowe.togglepane.plist",
                  root.real("/var/mobile/Library/Preferences/com.marlowe.togglepane.plist"));
    // Embedded: Toggles = Wi-Fi Bluetooth Airplane Location Brightness SSH Respring 3g; Location is marked
    // off.
    auto run = test_support::runScript(root,
                                       "tap Set Window Toggles\n"
                                       "switch Vibrate on\n"
                                       "switch Wi-Fi off\n"
                                       "switch Location on\n"
                                       "tap Move Rows\n"
                                       "move 0:0 0:2\n"
                                       "tap Save\n"
                                       "screen\n");
    // The script runs as a separate process: its status, stderr and stdout are checked here.
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("enabling toggle Vibrate for Toggles"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("UIApplications etting NeedsRespring to yes"), std::string::npos);
    // Switching Location on deleted its off marker.
    EXPECT_FALSE(root.exists("/var/mobile/Library/Togglepane/Toggles/Location/OFF"));
    // The temporary root is made shared before the in-process Defaults reads from it, as in the
    // other tests that read it this way.
    root.makeShared();
    foundation::Defaults domain("com.marlowe.togglepane");
    // Wi-Fi, moved below Airplane, is off now; Location is on; Vibrate, not saved before, follows in
    // listing order after the saved ones.
    EXPECT_EQ(domain.stringArray("Toggles"),
              (Names{"Bluetooth", "Airplane", "Location", "Brightness", "SSH", "Respring", "3g", "Vibrate"}));
    // The final "screen" command prints each row with the state of its switch.
    EXPECT_NE(run.out.find("  row: Bluetooth | switch=on"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  row: Wi-Fi | switch=off"), std::string::npos) << run.out;
}

}  // namespace
