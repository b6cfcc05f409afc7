// Which theme the window wears, which pictures each toggle gets, and where the window's parts go.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/log.h"
#include "layout.h"
#include "support/temp_root.h"
#include "theme.h"

namespace springboard_test {
namespace {

using springboard::Element;

// Each test collects log lines in `lines`. TearDown clears the capture because the callback
// captures this, and a later log call would otherwise write into a destroyed fixture.
class ThemeChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        foundation::setLogToSyslog(false);
        foundation::setLogCapture([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { foundation::setLogCapture({}); }
    // Builds device paths under the themes folder, which the tests compare against the chosen
    // picture paths.
    std::string themes(const std::string& rest) { return "/var/mobile/Library/Togglepane/Themes/" + rest; }

    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    std::vector<std::string> lines;
};

TEST_F(ThemeChoice, AWholeThemeIsWornAsChosen) {
    // A complete theme is worn under its own name, with nothing missing and no log line.
    auto choice = springboard::chooseTheme("Midnight");
    EXPECT_EQ(choice.name, "Midnight");
    EXPECT_TRUE(choice.missing.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ThemeChoice, IncompleteCorruptOrMissingThemesFallBackToDefaultWithALogLine) {
    // Paper lacks Close.png and Power.png.
    auto paper = springboard::chooseTheme("Paper");
    EXPECT_EQ(paper.name, "Default");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Paper lacks Close.png, Power.png"), std::string::npos) << lines[0];

    // A required image that exists but is not a picture also makes Midnight fall back, and the log
    // line names that file.
    root.write(themes("Midnight/Dock.png"), "not a picture");
    lines.clear();
    EXPECT_EQ(springboard::chooseTheme("Midnight").name, "Default");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Dock.png"), std::string::npos);

    lines.clear();
    // An unknown name and a path that tries to leave the themes folder both fall back, with one
    // log line each, two in all.
    EXPECT_EQ(springboard::chooseTheme("Gone").name, "Default");
    EXPECT_EQ(springboard::chooseTheme("../../etc").name, "Default");
    EXPECT_EQ(lines.size(), 2u);

    // Nothing stored: Default, quietly.
    lines.clear();
    // An empty string and "(null)" both count as no stored choice. They give Default without a log
    // line, unlike "Gone".
    EXPECT_EQ(springboard::chooseTheme("").name, "Default");
    EXPECT_EQ(springboard::chooseTheme("(null)").name, "Default");
    EXPECT_TRUE(lines.empty());
}

TEST_F(ThemeChoice, ADefaultThemeThatLacksImagesStillServesWithBlankPlaces) {
    // Default is still worn when it lacks an image itself. choice.missing lists what it lacks, so
    // those places can be left blank.
    std::filesystem::remove(root.real(themes("Default/Close.png")));
    auto choice = springboard::chooseTheme("Paper");
    EXPECT_EQ(choice.name, "Default");
    EXPECT_EQ(choice.missing, std::vector<std::string>{"Close.png"});
}

TEST_F(ThemeChoice, ToggleGetsTheThemesPairThenDefaultsThenABlankSlot) {
    // A toggle takes the chosen theme's pictures only as a complete on/off pair.
    auto ssh = springboard::togglePictures("Midnight", "SSH");
    EXPECT_EQ(ssh.on, themes("Midnight/SSH/on.png"));
    EXPECT_EQ(ssh.off, themes("Midnight/SSH/off.png"));

    // Only half a pair in the theme: Default's pair.
    std::filesystem::remove(root.real(themes("Midnight/SSH/off.png")));
    EXPECT_EQ(springboard::togglePictures("Midnight", "SSH").on, themes("Default/SSH/on.png"));
    // A toggle Paper has no pictures for.
    EXPECT_EQ(springboard::togglePictures("Paper", "Edge").off, themes("Default/Edge/off.png"));
    // No theme has pictures: blank.
    auto none = springboard::togglePictures("Midnight", "Teleport");
    EXPECT_TRUE(none.on.empty() && none.off.empty());
    EXPECT_TRUE(springboard::togglePictures("Midnight", "../Default/SSH").on.empty());
}

// The toggles are named T0, T1, ... and the even ones are on, so tests can check order by text.
std::vector<springboard::ShownToggle> toggles(int count) {
    std::vector<springboard::ShownToggle> out;
    for (int i = 0; i < count; ++i) out.push_back({"T" + std::to_string(i), i % 2 == 0});
    return out;
}

// Returns the elements whose id starts with the prefix, in layout order. rfind(prefix, 0) can only
// match at position 0.
std::vector<const Element*> withPrefix(const springboard::WindowLayout& layout, const std::string& prefix) {
    std::vector<const Element*> out;
    for (const Element& e : layout.elements)
        if (e.id.rfind(prefix, 0) == 0) out.push_back(&e);
    return out;
}

// Returns the first element with exactly this id, or null. Tests that dereference the result
// without a check assume the element is there.
const Element* byId(const springboard::WindowLayout& layout, const std::string& id) {
    for (const Element& e : layout.elements)
        if (e.id == id) return &e;
    return nullptr;
}

TEST(WindowLayout, RowsFollowTheTogglesUpToTheLimitAndEmptyPlacesShowNoUse) {
    // These cases show four toggles per row, at least one row, capped at the maximum. With a
    // maximum of 3: 0→1, 4→1, 5→2, 12→3 and 20→3. With a maximum of 2, 12 gives 2.
    EXPECT_EQ(springboard::rowsFor(0, 3), 1);
    EXPECT_EQ(springboard::rowsFor(4, 3), 1);
    EXPECT_EQ(springboard::rowsFor(5, 3), 2);
    EXPECT_EQ(springboard::rowsFor(12, 3), 3);
    EXPECT_EQ(springboard::rowsFor(20, 3), 3);
    EXPECT_EQ(springboard::rowsFor(12, 2), 2);

    springboard::WindowContent content;
    content.theme = "Default";
    content.toggles = toggles(6);
    // Six toggles need two rows, so the background and slider use their 2Row images. T4 and T5
    // start the second row. The other 2 of the 8 places become "empty:" elements showing
    // NoUse.png.
    auto layout = springboard::layoutWindow(content);
    EXPECT_EQ(layout.rows, 2);
    EXPECT_EQ(layout.pages, 1);
    EXPECT_NE(byId(layout, "background")->image.find("BackgroundImage2Row.png"), std::string::npos);
    EXPECT_NE(byId(layout, "slider")->image.find("SliderFrame2Row.png"), std::string::npos);
    auto shown = withPrefix(layout, "toggle:");
    ASSERT_EQ(shown.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown[std::size_t(i)]->text, "T" + std::to_string(i));
    EXPECT_EQ(shown[4]->frame.x, shown[0]->frame.x);  // the fifth starts the second row
    EXPECT_GT(shown[4]->frame.y, shown[0]->frame.y);
    auto empty = withPrefix(layout, "empty:");
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_NE(empty[0]->image.find("NoUse.png"), std::string::npos);
    EXPECT_EQ(layout.height, contract::window::backgroundHeight(2));
}

TEST(WindowLayout, MaxOfTwoRowsPagesTheRestAndTheArrowSitsAboveTheWindow) {
    springboard::WindowContent content;
    content.theme = "Default";
    content.toggles = toggles(11);
    content.maxRows = 2;
    content.arrow = true;
    // With 11 toggles and at most two rows, a page holds 8, so there are 2 pages. The arrow moves
    // the background down by 10 and adds 10 to the height.
    auto first = springboard::layoutWindow(content);
    EXPECT_EQ(first.rows, 2);
    EXPECT_EQ(first.pages, 2);
    EXPECT_EQ(withPrefix(first, "toggle:").size(), 8u);
    ASSERT_NE(byId(first, "arrow"), nullptr);
    EXPECT_EQ(byId(first, "background")->frame.y, 10);
    EXPECT_EQ(first.height, 10 + contract::window::backgroundHeight(2));
    // Page 1 starts at T8: its 3 toggles and 5 empty places fill the 8 places.
    content.page = 1;
    auto second = springboard::layoutWindow(content);
    auto rest = withPrefix(second, "toggle:");
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0]->text, "T8");
    EXPECT_EQ(withPrefix(second, "empty:").size(), 5u);
}

TEST(WindowLayout, TheWindowNeverGrowsTallerThanTheScreen) {
    springboard::WindowContent content;
    content.theme = "Default";
    content.toggles = toggles(12);
    // Twelve toggles alone take three rows. With the more button row, the layout drops to two rows
    // and pages the rest, keeping the height within 480. An available height of 320 leaves room
    // for one row.
    EXPECT_EQ(springboard::layoutWindow(content).rows, 3);
    content.moreButtonRow = true;  // three rows and the more button row: 506 points
    auto withMore = springboard::layoutWindow(content);
    EXPECT_EQ(withMore.rows, 2);
    EXPECT_EQ(withMore.pages, 2);
    EXPECT_LE(withMore.height, 480);
    content.moreButtonRow = false;
    content.availableHeight = 320;  // landscape
    EXPECT_EQ(springboard::layoutWindow(content).rows, 1);
}

TEST(WindowLayout, ButtonsThatDoNothingWearTheirNoUseForms) {
    springboard::WindowContent content;
    content.theme = "Default";
    // A settings button that can't be used wears SettingsNoUse.png and has no action. With no dock
    // entries, the dock button wears DockNoUse.png. The four other buttons keep their actions.
    content.settingsUsable = false;
    auto layout = springboard::layoutWindow(content);
    EXPECT_NE(byId(layout, "button:settings")->image.find("SettingsNoUse.png"), std::string::npos);
    EXPECT_TRUE(byId(layout, "button:settings")->action.empty());
    EXPECT_NE(byId(layout, "button:dock")->image.find("DockNoUse.png"), std::string::npos);
    for (const char* id : {"button:close", "button:refresh", "button:respring", "button:power"})
        EXPECT_FALSE(byId(layout, id)->action.empty()) << id;

    content.settingsUsable = true;
    // With dock entries and dockPage 0, both buttons wear their normal images. Each dock entry
    // becomes a "dock:" element in the row that would otherwise hold the info line.
    content.dock = {{"a", "A", ""}, {"b", "B", ""}};
    content.dockPage = 0;
    layout = springboard::layoutWindow(content);
    EXPECT_NE(byId(layout, "button:settings")->image.find("/Settings.png"), std::string::npos);
    EXPECT_NE(byId(layout, "button:dock")->image.find("/Dock.png"), std::string::npos);
    EXPECT_EQ(withPrefix(layout, "dock:").size(), 2u);
    EXPECT_TRUE(withPrefix(layout, "info:").empty());  // the dock row takes the info row's place
}

TEST(WindowLayout, MoreButtonRowHoldsTheCommandFiles) {
    springboard::WindowContent content;
    content.theme = "Default";
    content.moreButtonRow = true;
    content.commands = {"com.togglepane.cmd.clearcache", "com.togglepane.cmd.syncclock"};
    // Each command file becomes an element shown as "clearcache" for
    // "com.togglepane.cmd.clearcache", and its action is "command:" plus the full name. With no
    // toggles there is one row, and the button row adds 44 points.
    auto layout = springboard::layoutWindow(content);
    auto commands = withPrefix(layout, "command:");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0]->text, "clearcache");
    EXPECT_EQ(commands[1]->action, "command:com.togglepane.cmd.syncclock");
    EXPECT_EQ(layout.height, contract::window::backgroundHeight(1) + 44);
}

TEST(WidgetLayout, OptionsShapeTheWidget) {
    springboard::WidgetContent content;
    content.theme = "Default";
    content.toggles = toggles(5);
    // By default, the five toggles each get a name element, and there is no title, no buttons and
    // no info line.
    auto plain = springboard::layoutWidget(content);
    EXPECT_EQ(byId(plain, "title"), nullptr);
    EXPECT_EQ(withPrefix(plain, "button:").size(), 0u);
    EXPECT_EQ(withPrefix(plain, "name:").size(), 5u);
    EXPECT_EQ(byId(plain, "info:0"), nullptr);

    // Turning on the title, the button row and the info row, and turning off labels and button
    // titles, gives five buttons without title elements and no names. Turning button titles back
    // on adds one title per button.
    content.showTitle = content.moreButtonRow = content.infoRow = true;
    content.toggleLabels = false;
    content.buttonTitles = false;
    content.infoLine = "Wi-Fi IP: N/A";
    auto full = springboard::layoutWidget(content);
    EXPECT_NE(byId(full, "title"), nullptr);
    EXPECT_EQ(withPrefix(full, "button:").size(), 5u);
    EXPECT_EQ(withPrefix(full, "title:").size(), 0u);
    EXPECT_EQ(withPrefix(full, "name:").size(), 0u);
    EXPECT_EQ(byId(full, "info:0")->text, "Wi-Fi IP: N/A");
    content.buttonTitles = true;
    EXPECT_EQ(withPrefix(springboard::layoutWidget(content), "title:").size(), 5u);
}

}  // namespace
}  // namespace springboard_test
