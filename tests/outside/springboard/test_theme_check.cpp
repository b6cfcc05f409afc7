// The theme check on crafted themes, one problem each: the application's own rule (the fifteen images exist)
// first, then what the window would draw wrongly or take from elsewhere.
#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap.h"
#include "foundation/log.h"
#include "support/run.h"
#include "support/temp_root.h"
#include "theme.h"
#include "theme_check.h"

namespace springboard_test {
namespace {

using Kind = springboard::ThemeProblem::Kind;
namespace fs = std::filesystem;

// Each test gets a fresh temporary root in which "Crafted" starts as a full copy of the Default
// theme, so every problem a test sees comes only from the change that test makes.
class ThemeCheck : public ::testing::Test {
  protected:
    // The fixture's members are built before SetUp runs, so the Default theme is already in place
    // to copy. The copy works on the real paths under the root, because themeFolder gives a device
    // path.
    void SetUp() override {
        foundation::setLogToSyslog(false);
        fs::copy(root.real(springboard::themeFolder("Default")), root.real(folder),
                 fs::copy_options::recursive);
    }
    // A PNG of w x h, opaque unless `clear` says where it is see-through.
    void png(const std::string& file, int w, int h, std::optional<springboard::Rect> clear = {}) {
        // The whole bitmap is first filled with opaque grey, then each pixel of the optional
        // rectangle is made fully clear. For example, Rect{100, 100, 4, 5} leaves exactly 4 * 5 =
        // 20 see-through pixels.
        springboard::Bitmap image(w, h);
        image.fill({0, 0, w, h}, {40, 40, 40, 255});
        if (clear)
            for (int y = clear->y; y < clear->y + clear->h; ++y)
                for (int x = clear->x; x < clear->x + clear->w; ++x) image.set(x, y, {0, 0, 0, 0});
        root.write(folder + "/" + file, image.encode());
    }
    // The problems of the crafted theme, as kind and file.
    std::vector<std::pair<Kind, std::string>> problems() {
        std::vector<std::pair<Kind, std::string>> out;
        // Each report entry is cut down to its kind and file, in the checker's own order, so a
        // test compares the whole list and any extra or reordered entry fails.
        for (const auto& p : springboard::checkTheme("Crafted").problems) out.emplace_back(p.kind, p.file);
        return out;
    }
    using List = std::vector<std::pair<Kind, std::string>>;

    test_support::TempRoot root{
        test_support::RootOptions::laidOut(test_support::Layout::NewUser).exportedToo()};
    const std::string folder = springboard::themeFolder("Crafted");
};

TEST_F(ThemeCheck, AWholeThemeHasNothingToSayAndTheBundledPaperLacksWhatItLacks) {
    // The untouched copy yields no problems and status 0. Paper, which lacks images, gets 3 and is
    // not complete. An unknown name and ".." both get 1, the same as a theme that does not exist.
    EXPECT_EQ(problems(), List{});
    EXPECT_EQ(springboard::checkTheme("Crafted").status(), 0);
    EXPECT_EQ(springboard::checkTheme("Default").status(), 0) << springboard::checkTheme("Default").text();
    const auto paper = springboard::checkTheme("Paper");
    EXPECT_EQ(paper.status(), 3);
    EXPECT_FALSE(paper.complete());
    EXPECT_EQ(springboard::checkTheme("Nothing").status(), 1);
    EXPECT_EQ(springboard::checkTheme("..").status(), 1);
}

TEST_F(ThemeCheck, MissingImagesComeFirstInTheApplicationsOrderAndMakeItIncomplete) {
    // Power.png is removed first, yet the expected list names Close.png first, so the order comes
    // from the checker and not from the removal. Missing images give status 3.
    fs::remove(root.real(folder + "/Power.png"));
    fs::remove(root.real(folder + "/Close.png"));
    const auto report = springboard::checkTheme("Crafted");
    EXPECT_EQ(problems(), (List{{Kind::Missing, "Close.png"}, {Kind::Missing, "Power.png"}}));
    EXPECT_EQ(report.status(), 3);
    EXPECT_NE(report.text().find("missing: Close.png\nmissing: Power.png\n"), std::string::npos);
}

TEST_F(ThemeCheck, AnImageOfAnotherSizeThanTheWindowDrawsIsNamedWithBothSizes) {
    // Dock.png is 32x30 where the window draws 30x30, and the background is 320x381 where it draws
    // 320x462. The report names both sizes of each image.
    png("Dock.png", 32, 30);
    png("BackgroundImage3Row.png", 320, 381);
    EXPECT_EQ(problems(),
              (List{{Kind::WrongSize, "BackgroundImage3Row.png"}, {Kind::WrongSize, "Dock.png"}}));
    const auto report = springboard::checkTheme("Crafted");
    // The status is 4, not 3, because a wrongly sized image still exists and the theme stays
    // complete.
    EXPECT_EQ(report.status(), 4) << "the application still takes it";
    EXPECT_NE(report.text().find("wrong size: Dock.png is 32x30, the window draws it at 30x30"),
              std::string::npos);
    EXPECT_NE(report.text().find("the window draws it at 320x462"), std::string::npos);
}

TEST_F(ThemeCheck, TogglesWithoutPicturesAreDrawnFromDefaultOrLeftBlank) {
    // SSH loses both pictures and Edge loses one, so both are drawn from Default. Torch is a new
    // toggle folder with pictures in no theme, so it is reported as NoPictures rather than
    // FromDefault.
    fs::remove_all(root.real(folder + "/SSH"));
    fs::remove(root.real(folder + "/Edge/off.png"));  // half a pair is no pair
    root.makeDirectories("/var/mobile/Library/Togglepane/Toggles/Torch");
    EXPECT_EQ(problems(),
              (List{{Kind::FromDefault, "Edge"}, {Kind::FromDefault, "SSH"}, {Kind::NoPictures, "Torch"}}));
}

TEST_F(ThemeCheck, A2xImageNeedsIts1xFormAndTheReverse) {
    // Once a toggle folder holds any 2x image, each of its 1x images without a 2x form is named
    // No2x. The glow@2x image has no 1x form, so it is named No1x. A Wi-Fi on@2x of 120x120
    // passes.
    png("Wi-Fi/on@2x.png", 120, 120);
    png("Bluetooth/glow@2x.png", 10, 10);
    EXPECT_EQ(problems(), (List{{Kind::No1x, "Bluetooth/glow@2x.png"},
                                {Kind::No2x, "Bluetooth/off.png"},
                                {Kind::No2x, "Bluetooth/on.png"},
                                {Kind::No2x, "Wi-Fi/off.png"}}));
    // An off@2x of 100x100 is reported as WrongSize. This follows from the 60-point toggle
    // pictures, which need 120x120 at 2x.
    png("Wi-Fi/off@2x.png", 100, 100);  // a 2x form is twice the size the window draws
    EXPECT_EQ(problems(), (List{{Kind::No1x, "Bluetooth/glow@2x.png"},
                                {Kind::No2x, "Bluetooth/off.png"},
                                {Kind::No2x, "Bluetooth/on.png"},
                                {Kind::WrongSize, "Wi-Fi/off@2x.png"}}));
}

TEST_F(ThemeCheck, FilesThatAreNoPngAreNamedAndARequiredOneStillCountsAsThere) {
    // NoUse.png is a required name, so it still counts as present and the theme stays complete.
    // README.txt is flagged NotPng as well.
    root.write(folder + "/NoUse.png", "not an image");
    root.write(folder + "/README.txt", "made by hand");
    EXPECT_EQ(problems(), (List{{Kind::NotPng, "NoUse.png"}, {Kind::NotPng, "README.txt"}}));
    EXPECT_TRUE(springboard::checkTheme("Crafted").complete()) << "the application tests only existence";
}

TEST_F(ThemeCheck, SeeThroughPixelsInsideABackgroundAreReportedButRoundedCornersAreNot) {
    // A 12x12 clear square in the corner at (0,0) is taken as a rounded corner and gives nothing.
    // A 4x5 hole at (100,100) is reported as NotOpaque, and the text counts its 20 see-through
    // pixels.
    png("BackgroundImage1Row.png", 320, 300, springboard::Rect{0, 0, 12, 12});
    EXPECT_EQ(problems(), List{});
    png("BackgroundImage1Row.png", 320, 300, springboard::Rect{100, 100, 4, 5});
    EXPECT_EQ(problems(), (List{{Kind::NotOpaque, "BackgroundImage1Row.png"}}));
    EXPECT_NE(springboard::checkTheme("Crafted").text().find("has 20 see-through pixels"), std::string::npos);
}

TEST_F(ThemeCheck, AFolderAnywhereIsCheckedAndTheJsonSaysTheSame) {
    // checkTheme also takes a real folder path instead of a theme name. The JSON mirrors the text
    // report: complete is false, and there is one "missing" problem for Close.png.
    fs::remove(root.real(folder + "/Close.png"));
    const std::string path = root.real(folder);
    const auto report = springboard::checkTheme(path);
    ASSERT_TRUE(report.found);
    EXPECT_EQ(report.status(), 3);
    const auto json = report.json();
    EXPECT_EQ(json["complete"], false);
    ASSERT_EQ(json["problems"].size(), 1u) << json.dump();
    EXPECT_EQ(json["problems"][0]["kind"], "missing");
    EXPECT_EQ(json["problems"][0]["file"], "Close.png");
}

// The program: its exit status tells a theme's own build whether the theme is whole.
TEST_F(ThemeCheck, TheProgramAnswersWithTheReportAndItsStatus) {
    // The built program is run against the temporary root with --root.
    const std::string program = test_support::buildDir() + "/outside/springboard/springboard";
    test_support::Run whole = test_support::run({program, "--root", root.path(), "--check-theme", "Crafted"});
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.out, "theme Crafted is complete\n");

    // A 20x20 Close.png gives exit 4 and a "wrong-size" JSON problem. Removing the file then gives
    // 3, and an unknown theme gives 1. So the exit codes 0, 4, 3 and 1 tell whole, flawed,
    // incomplete and not found apart.
    png("Close.png", 20, 20);
    test_support::Run json =
        test_support::run({program, "--root", root.path(), "--check-theme", "Crafted", "--json"});
    EXPECT_EQ(json.status, 4);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["problems"][0]["kind"], "wrong-size");

    fs::remove(root.real(folder + "/Close.png"));
    EXPECT_EQ(test_support::run({program, "--root", root.path(), "--check-theme", "Crafted"}).status, 3);
    EXPECT_EQ(test_support::run({program, "--root", root.path(), "--check-theme", "Gone"}).status, 1);
}

}  // namespace
}  // namespace springboard_test
