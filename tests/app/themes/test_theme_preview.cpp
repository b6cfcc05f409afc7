// The theme preview: what it draws where, which toggle icons take which slot, and images read afresh.
#include <gtest/gtest.h>

#include "themes/theme_cell.h"
#include "themes_fixture.h"

using namespace themes_test;
using Names = std::vector<std::string>;

namespace {

// One subview of the preview, reduced to a form that can be compared: what it shows and its frame.
struct Drawn {
    std::string what;  // the image's file within the theme ("" for an empty view), or a label's text
    ui::Rect frame;
    bool operator==(const Drawn&) const = default;
};

// gtest finds this PrintTo overload, so a failed comparison prints readable frames instead of raw
// bytes.
void PrintTo(const Drawn& d, std::ostream* os) {
    *os << "{" << d.what << " @ " << d.frame.x << "," << d.frame.y << " " << d.frame.w << "x" << d.frame.h
        << "}";
}

class PreviewTest : public ThemesTest {
  protected:
    // Puts a sample PNG inside a toggle's subfolder of the theme, for example
    // "Cobalt/Wi-Fi/on.png".
    void addToggle(const std::string& theme, const std::string& toggle, const char* file) {
        root.write(themeFile(theme, toggle + "/" + file), samplePng());
    }
    // Opens the preview of `theme` from the window theme list and lists what it draws, bottom to top.
    std::vector<Drawn> open(const std::string& theme) {
        // The row is tapped only when the screen is not already Themes, so open works both on the
        // first call and after a "back".
        if (run("screen").substr(0, 14) != "title: Themes\n") {
            EXPECT_EQ(run("tap Dropdown Window Theme"), "ok");
        }
        EXPECT_EQ(run("detail " + theme), "ok");
        std::vector<Drawn> drawn;
        auto* top = app->navController()->topViewController();
        EXPECT_EQ(top->title(), theme);
        // If the top view is not a ThemeCell, an empty list is returned, and the caller's
        // comparison then fails.
        auto view = std::dynamic_pointer_cast<togglepane::ThemeCell>(top->view());
        if (!view) return drawn;
        EXPECT_EQ(view->backgroundColor(), ui::Color::white());
        const std::string prefix = std::string(kThemes) + "/" + theme + "/";
        for (const auto& child : view->subviews()) {
            if (auto* image = dynamic_cast<ui::ImageView*>(child.get())) {
                // An image view with no image, such as one whose file could not be decoded, is
                // recorded with an empty path.
                std::string path = image->image() ? image->image()->devicePath() : "";
                // Strips the theme folder prefix, so ".../Themes/Cobalt/Close.png" becomes
                // "Close.png".
                drawn.push_back({path.empty() ? "" : path.substr(prefix.size()), image->frame()});
            } else if (auto* label = dynamic_cast<ui::Label*>(child.get())) {
                // Each label is also checked for its font, colour and alignment, so the expected
                // lists only have to hold text and frames.
                EXPECT_EQ(label->font(), (ui::Font{"Helvetica", 13}));
                EXPECT_EQ(label->textColor(), ui::Color::white());
                EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
                drawn.push_back({label->text(), label->frame()});
            }
        }
        return drawn;
    }
    // The names among `names` in the order the theme folder lists them.
    std::vector<std::string> inListingOrder(const std::string& theme, const Names& names) {
        Names out;
        // Keeps the given names in the order the theme folder lists them. The expectations then
        // follow the filesystem listing, which the tests do not control.
        for (const auto& entry : foundation::files::listForShowing(std::string(kThemes) + "/" + theme))
            if (std::find(names.begin(), names.end(), entry) != names.end()) out.push_back(entry);
        return out;
    }
};

// The window background and the six fixed parts come first, in this drawing order. The background
// starts 25 points above the top edge.
const std::vector<Drawn> kWindow = {{"BackgroundImage2Row.png", {0, -25, 320, 380}},
                                    {"Close.png", {0, 0, 25, 25}},
                                    {"Settings.png", {27, 188, 30, 30}},
                                    {"Refresh.png", {86, 188, 30, 30}},
                                    {"Dock.png", {146, 188, 30, 30}},
                                    {"Respring.png", {206, 188, 30, 30}},
                                    {"Power.png", {263, 188, 30, 30}}};

// The four device lines are drawn after the icons, 300 wide. Only the first line depends on the
// device.
std::vector<Drawn> lines(const std::string& nameLine) {
    return {{nameLine, {12, 245, 300, 16}},
            {"Wi-Fi IP Address: N/A", {12, 266, 300, 16}},
            {"Data IP Address: N/A", {12, 285, 300, 16}},
            {"HDD Free: ", {12, 305, 300, 16}}};
}

ui::Rect slot(int i) {
    // Four slots per row. For example, slot(5) is at x = 28 + 68·1 = 96 and y = 99 (the second
    // row), and slot(2) is at x = 164, y = 18.
    return {28 + 68.0 * (i % 4), i < 4 ? 18.0 : 99.0, 60, 60};
}

TEST_F(PreviewTest, WindowPartsThenUsableTogglesWithoutGapsThenTheDeviceLines) {
    makeTheme("Default");
    makeTheme("Cobalt");
    addToggle("Cobalt", "Wi-Fi", "on.png");
    addToggle("Cobalt", "Wi-Fi", "off.png");
    addToggle("Cobalt", "SSH", "off.png");  // no "on.png": takes no slot
    addToggle("Cobalt", "Edge", "on.png");
    addToggle("Cobalt", "3g", "on.png");
    // A plain file inside the theme is not a toggle and takes no slot.
    root.write(themeFile("Cobalt", "notes.txt"), "an entry without images");
    launch();

    std::vector<Drawn> expected = kWindow;
    // A toggle takes a slot when it has "on.png"; "off.png" is not needed, since Edge and 3g have
    // only "on.png" and are still expected.
    Names usable = inListingOrder("Cobalt", {"Wi-Fi", "Edge", "3g"});
    for (int i = 0; i < 3; ++i) expected.push_back({usable[i] + "/on.png", slot(i)});
    // The name line comes from the device that the fixture's SetUp sets: model "iPod", name "Ada's
    // iPod".
    for (const auto& line : lines("iPod's Name: Ada's iPod")) expected.push_back(line);
    EXPECT_EQ(open("Cobalt"), expected);
    std::string screen = run("screen");
    // The preview's title is the theme name, and its back button returns to Themes.
    EXPECT_EQ(screen.substr(0, screen.find("image:")), "title: Cobalt\nback: Themes\n");
}

TEST_F(PreviewTest, AtMostEightIconsFourPerRow) {
    makeTheme("Default");
    makeTheme("Many");
    Names toggles;
    for (int i = 0; i < 10; ++i) {
        toggles.push_back("T" + std::to_string(i));
        addToggle("Many", toggles.back(), "on.png");
    }
    launch();
    std::vector<Drawn> drawn = open("Many");
    // Ten toggles qualify, but only eight slots are drawn, followed by the four device lines.
    ASSERT_EQ(drawn.size(), kWindow.size() + 8 + 4);
    Names first = inListingOrder("Many", toggles);
    // The eight shown are the first eight in listing order, filling slot(0) through slot(7).
    for (int i = 0; i < 8; ++i) EXPECT_EQ(drawn[kWindow.size() + i], (Drawn{first[i] + "/on.png", slot(i)}));
}

TEST_F(PreviewTest, ImagesAreReadAgainEachTimeAndANonImageLeavesItsPlaceEmpty) {
    makeTheme("Default");
    makeTheme("Cobalt");
    addToggle("Cobalt", "Wi-Fi", "on.png");
    launch();
    // Index 1 is the close button, right after the background.
    EXPECT_EQ(open("Cobalt")[1], (Drawn{"Close.png", {0, 0, 25, 25}}));
    ASSERT_EQ(run("back"), "ok");

    // The files are overwritten after the first preview. The second preview shows the new
    // contents, so images are not kept between openings.
    root.write(themeFile("Cobalt", "Close.png"), "not an image");
    root.write(themeFile("Cobalt", "Wi-Fi/on.png"), "not an image either");
    std::vector<Drawn> drawn = open("Cobalt");
    ASSERT_EQ(drawn.size(), kWindow.size() + 1 + 4);
    // A file that fails to decode leaves an image view with no image, and its frame stays in
    // place.
    EXPECT_EQ(drawn[1], (Drawn{"", {0, 0, 25, 25}}));
    // The toggle keeps its slot even though its "on.png" no longer decodes.
    EXPECT_EQ(drawn[kWindow.size()], (Drawn{"", slot(0)}));
    // The background, left untouched, still shows its file.
    EXPECT_EQ(drawn[0].what, "BackgroundImage2Row.png");
}

}  // namespace
