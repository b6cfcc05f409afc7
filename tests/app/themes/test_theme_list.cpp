// The "Themes" screen in-process: rows and check marks, choosing a theme in both modes, the alert for an
// incomplete theme.
#include <gtest/gtest.h>

#include "themes_fixture.h"

using namespace themes_test;
using Names = std::vector<std::string>;

namespace {

// The listed names, less the Finder's entries, with a "*" after `mark`.
Names marked(Names names, const std::string& mark) {
    // The rows on screen leave out the Finder entries, so they are removed from the listing before
    // comparing. The "*" matches how the fixture's rows() tags the row that has the check mark.
    std::erase_if(names, [](const std::string& n) { return n == ".localized" || n == ".DS_Store"; });
    for (auto& name : names)
        if (name == mark) name += "*";
    return names;
}

// These are the row labels on the main screen that open the theme list: the first in window mode,
// the second in notification mode.
const char* kWindowRow = "tap Dropdown Window Theme";
const char* kWidgetRow = "tap Notification Theme";

TEST_F(ThemesTest, ChoosingACompleteThemeStoresItMovesTheMarkAndFlagsARestart) {
    makeTheme("Default");
    makeTheme("Cobalt");
    fs::create_directories(root.real(std::string(kThemes) + "/.localized"));
    root.write(std::string(kThemes) + "/.DS_Store", "");
    launch();  // the first start stores "Default"
    ASSERT_EQ(run(kWindowRow), "ok");
    std::string screen = run("screen");
    // The header up to the first section holds the title and a back button that leads to
    // Togglepane.
    EXPECT_EQ(screen.substr(0, screen.find("section:")), "title: Themes\nback: Togglepane\n");
    EXPECT_EQ(rows(), marked(listed(), "Default")) << screen;

    ASSERT_EQ(run("tap Cobalt"), "ok");
    EXPECT_EQ(stored("Theme"), "Cobalt");
    EXPECT_EQ(rows(), marked(listed(), "Cobalt"));
    // A complete theme is stored and the restart is flagged, with no alert shown.
    EXPECT_TRUE(app->needsRespring());
    EXPECT_EQ(run("screen").find("alert:"), std::string::npos);
}

// Tapping the theme that is already checked still writes the key and flags a restart, so the code
// does not skip a choice that equals the stored value.
TEST_F(ThemesTest, TappingTheMarkedThemeStoresItAgainAndFlagsARestart) {
    makeTheme("Default");
    launch();
    ASSERT_EQ(run(kWindowRow), "ok");
    ASSERT_EQ(run("tap Default"), "ok");
    EXPECT_EQ(stored("Theme"), "Default");
    EXPECT_EQ(rows(), (Names{"Default*"}));
    EXPECT_TRUE(app->needsRespring());
}

TEST_F(ThemesTest, AnIncompleteThemeShowsEachMissingFileAndStoresNothing) {
    makeTheme("Default");
    makeTheme("Paper", {"Power.png", "Close.png"});
    // A plain file is listed as a theme but holds none of the required images, so its alert lists
    // every one of them.
    root.write(std::string(kThemes) + "/notes.txt", "a file is listed like a theme");
    launch();
    ASSERT_EQ(run(kWindowRow), "ok");
    ASSERT_EQ(run("tap Paper"), "ok");
    std::string screen = run("screen");
    // The missing names are joined with a literal backslash-n before each one, in the order of the
    // required-images table.
    EXPECT_NE(
        screen.find("alert: Error\n  message: The theme: Paper cannot be set or previewed because it is "
                    "missing 1 or more image(s): \\nClose.png\\nPower.png\n  button: OK\n"),
        std::string::npos)
        << screen;
    ASSERT_EQ(run("alert OK"), "ok");
    // After the alert the stored window theme is still "Default", and nothing is flagged.
    EXPECT_EQ(stored("Theme"), "Default");
    EXPECT_FALSE(app->needsRespring());

    ASSERT_EQ(run("tap notes.txt"), "ok");
    std::string all;
    // Builds the expected tail of the message: every required image, each with a literal "\n" in
    // front.
    for (const char* image : contract::theme::kRequiredImages) all += std::string("\\n") + image;
    EXPECT_NE(run("screen").find("image(s): " + all + "\n"), std::string::npos);
    ASSERT_EQ(run("alert OK"), "ok");

    // The detail button refuses it the same way.
    ASSERT_EQ(run("detail Paper"), "ok");
    screen = run("screen");
    // Tapping the detail button on an incomplete theme pushes no preview; the screen stays on
    // Themes and shows the same alert.
    EXPECT_EQ(screen.substr(0, 14), "title: Themes\n");
    EXPECT_NE(screen.find("missing 1 or more image(s): \\nClose.png\\nPower.png"), std::string::npos);
}

// The first choice, with no listed theme stored, stores and marks without a restart; the next one flags it.
TEST_F(ThemesTest, NotificationModeUsesItsOwnKeyAndOnlyTheSecondChoiceFlagsARestart) {
    makeTheme("Default");
    makeTheme("Midnight");
    launch();
    ASSERT_EQ(run(kWidgetRow), "ok");
    // Only "Theme" is set at first start, so with no "NotificationTheme" stored no row gets a
    // mark, even though "Default" is installed.
    EXPECT_EQ(rows(), listed()) << "no mark without a stored widget theme";
    ASSERT_EQ(run("tap Midnight"), "ok");
    EXPECT_EQ(stored("NotificationTheme"), "Midnight");
    // Notification mode writes only its own key; the window theme stays "Default".
    EXPECT_EQ(stored("Theme"), "Default");
    EXPECT_EQ(rows(), marked(listed(), "Midnight"));
    // The first choice finds no listed theme stored under this key, so it does not flag a restart.
    EXPECT_FALSE(app->needsRespring());
    ASSERT_EQ(run("tap Default"), "ok");
    EXPECT_EQ(stored("NotificationTheme"), "Default");
    EXPECT_TRUE(app->needsRespring());

    ASSERT_EQ(run("back"), "ok");
    ASSERT_EQ(run(kWindowRow), "ok");
    // The window list still marks "Default", because "Theme" was never touched by the notification
    // choices.
    EXPECT_EQ(rows(), marked(listed(), "Default"));
}

TEST_F(ThemesTest, AStoredNameNoLongerInstalledShowsNoMark) {
    makeTheme("Default");
    // With FirstOpen preset, launch keeps the stored name "Gone". No installed theme matches it,
    // so no row gets a check mark.
    root.setPreferences("<key>FirstOpen</key><string>2</string><key>Theme</key><string>Gone</string>");
    launch();
    ASSERT_EQ(run(kWindowRow), "ok");
    EXPECT_EQ(rows(), (Names{"Default"}));
    ASSERT_EQ(run("tap Default"), "ok");
    EXPECT_EQ(stored("Theme"), "Default");
    EXPECT_EQ(rows(), (Names{"Default*"}));
}

// With no themes folder the table is empty, and the screen still opens.
TEST_F(ThemesTest, NoThemesFolderShowsNoRows) {
    launch();
    ASSERT_EQ(run(kWindowRow), "ok");
    EXPECT_EQ(rows(), Names{});
}

}  // namespace
