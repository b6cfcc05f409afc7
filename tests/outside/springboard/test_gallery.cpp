// The theme gallery: every installed theme beside what the theme check says of it (the bundled Paper shows
// its problems), and the folder form, which must hold everything its page refers to and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "bitmap.h"
#include "contract/folders.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "gallery.h"
#include "springboard.h"
#include "support/run.h"
#include "support/temp_root.h"
#include "text_raster.h"

namespace springboard_test {
namespace {

namespace fs = std::filesystem;

class Gallery : public ::testing::Test {
  protected:
    void SetUp() override { foundation::setLogToSyslog(false); }

    // The page with its pictures at the addresses `picture` gives.
    static std::string page(const std::vector<springboard::GalleryEntry>& entries,
                            std::function<std::string(std::size_t)> picture) {
        springboard::GalleryPage page;
        page.picture = std::move(picture);
        return springboard::galleryHtml(entries, page);
    }
    // Every address the page's markup refers to (src and href).
    static std::vector<std::string> addresses(const std::string& html) {
        std::vector<std::string> out;
        static const std::regex attribute(R"re((src|href)="([^"]*)")re");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute);
             it != std::sregex_iterator(); ++it)
            out.push_back((*it)[2]);
        return out;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Whether `picture` is `window`'s but for the free space (its last info line), which other programs
    // change meanwhile.
    static bool alikeButTheFreeSpace(const springboard::Bitmap& picture,
                                     const springboard::RenderedWindow& window) {
        springboard::Rect skip;
        for (const auto& e : window.layout.elements)
            if (e.id == "info:3") skip = e.frame;
        if (picture.width() != window.picture.width() || picture.height() != window.picture.height())
            return false;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const bool skipped = x >= skip.x && x < skip.x + skip.w && y >= skip.y && y < skip.y + skip.h;
                if (!skipped && picture.at(x, y) != window.picture.at(x, y)) return false;
            }
        return true;
    }
    static std::set<std::string> filesIn(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
        return names;
    }

    test_support::TempRoot root{
        test_support::RootOptions::laidOut(test_support::Layout::NewUser).exportedToo()};
};

TEST_F(Gallery, EveryInstalledThemeStandsWithItsCheckResultAndPaperShowsWhatItLacks) {
    // A theme added by its author shows too; a stray file in the themes folder is no theme.
    root.copyIn(root.real(contract::theme::folder("Midnight")), contract::theme::folder("Mine"));
    root.write(contract::theme::folder("Mine") + "/Dock.png", "not a picture");
    root.write(std::string(contract::kThemesFolder) + "/notes.txt", "draft");

    const auto entries = springboard::buildGallery(springboard::HomeState::load());
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.theme);
    EXPECT_EQ(names, (std::vector<std::string>{"Default", "Midnight", "Mine", "Paper"}));

    const std::string html = page(entries, [](std::size_t i) { return "p" + std::to_string(i) + ".png"; });
    for (const auto& entry : entries) {
        const auto checked = springboard::checkTheme(entry.theme);
        EXPECT_EQ(entry.report.text(), checked.text()) << entry.theme;
        EXPECT_NE(html.find("<p class=\"verdict\">" + checked.verdict() + "</p>"), std::string::npos)
            << entry.theme;
        for (const auto& problem : checked.problems)
            EXPECT_NE(html.find(problem.message), std::string::npos)
                << entry.theme << ": " << problem.message;
        EXPECT_GT(entry.window.picture.width(), 0);
    }
    const auto& paper = entries[3];
    EXPECT_FALSE(paper.report.complete());
    EXPECT_NE(html.find("<li class=\"missing\">missing: Close.png</li>"), std::string::npos);
    EXPECT_NE(html.find("<section class=\"theme incomplete\" data-theme=\"Paper\">"), std::string::npos);
    EXPECT_NE(html.find("<section class=\"theme complete\" data-theme=\"Default\">"), std::string::npos);
    EXPECT_NE(html.find("<li class=\"not-png\">not a PNG: Dock.png</li>"), std::string::npos);
    EXPECT_EQ(addresses(html), (std::vector<std::string>{"p0.png", "p1.png", "p2.png", "p3.png"}));
}

TEST_F(Gallery, ANameMadeOfMarkupIsShownAsText) {
    root.copyIn(root.real(contract::theme::folder("Default")), contract::theme::folder("<b>\"Bold\" & co"));
    const auto entries = springboard::buildGallery(springboard::HomeState::load());
    const std::string html = page(entries, [](std::size_t) { return "x.png"; });
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("<h2>&lt;b&gt;&quot;Bold&quot; &amp; co</h2>"), std::string::npos);
}

TEST_F(Gallery, TheFolderHoldsThePageAndEverythingItRefersTo) {
    const std::string out = root.top() + "/gallery";
    auto written = springboard::writeGallery(out, springboard::HomeState::load());
    ASSERT_TRUE(written) << written.error().message();
    const std::set<std::string> files = filesIn(out);
    EXPECT_EQ(files, (std::set<std::string>{"gallery.html", "gallery.png", "window-1.png", "window-2.png",
                                            "window-3.png"}));
    EXPECT_EQ(std::set<std::string>(written->begin(), written->end()), files);

    const std::string html = readFile(out + "/gallery.html");
    const auto referred = addresses(html);
    EXPECT_EQ(referred.size(), 4u);  // the sheet and three windows
    for (const std::string& address : referred)
        EXPECT_TRUE(files.count(address)) << address << " is not a file of the folder";

    // Each window's picture is the theme's render; the sheet holds them side by side.
    const auto entries = springboard::buildGallery(springboard::HomeState::load());
    auto window = springboard::Bitmap::decode(readFile(out + "/window-3.png"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(alikeButTheFreeSpace(*window, entries[2].window));
    auto sheet = springboard::Bitmap::decode(readFile(out + "/gallery.png"));
    ASSERT_TRUE(sheet);
    int width = 0;
    for (const auto& entry : entries) width += entry.window.picture.width();
    EXPECT_GT(sheet->width(), width);
    // Paper's strip is red: the application refuses it.
    const int paperX = sheet->width() - entries[2].window.picture.width() / 2 - 16;
    EXPECT_EQ(sheet->at(paperX, 20), (springboard::Pixel{217, 48, 37, 255}));
    EXPECT_EQ(sheet->at(20, 20), (springboard::Pixel{52, 168, 83, 255}));
}

// A run of rows with ink (pixels other than the sheet's ground) in some columns, and the columns it reaches.
struct Band {
    int top = 0, bottom = 0, left = 0, right = 0;
    bool holds(const springboard::Bitmap& sheet, springboard::Pixel colour) const {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (sheet.at(x, y) == colour) return true;
        return false;
    }
};

// The bands of ink in columns [left, left + width) from row `top` down.
std::vector<Band> inkBands(const springboard::Bitmap& sheet, int left, int width, int top) {
    const springboard::Pixel ground = sheet.at(0, sheet.height() - 1);
    std::vector<Band> bands;
    bool inBand = false;
    for (int y = top; y < sheet.height(); ++y) {
        int first = -1, last = -1;
        for (int x = left; x < left + width; ++x)
            if (sheet.at(x, y) != ground) {
                if (first < 0) first = x;
                last = x;
            }
        if (first >= 0 && !inBand) bands.push_back({y, y, first, last});
        inBand = first >= 0;
        if (!inBand) continue;
        Band& band = bands.back();
        band.bottom = y, band.left = std::min(band.left, first), band.right = std::max(band.right, last);
    }
    return bands;
}

// Under each window of the one picture of all: the theme's name, then its verdict as the page words it, in
// the page's colours (the verdict of a theme the application refuses in red).
TEST_F(Gallery, TheSheetNamesEachThemeAndItsVerdictUnderItsWindow) {
    const auto entries = springboard::buildGallery(springboard::HomeState::load());
    const springboard::Bitmap sheet = springboard::gallerySheet(entries);
    int below = 0;
    for (const auto& entry : entries) below = std::max(below, 40 + entry.window.picture.height());
    const springboard::Pixel red{255, 138, 128, 255}, light{232, 234, 237, 255};
    int x = 16;
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.theme);
        const int width = entry.window.picture.width();
        const auto bands = inkBands(sheet, x, width, below);
        ASSERT_GE(bands.size(), 2u);
        const Band &name = bands[0], &verdict = bands[1];
        // Each line begins at the picture's left edge and is as wide as its text.
        EXPECT_NEAR(name.left, x, 2);
        EXPECT_NEAR(name.right - name.left + 1, springboard::textWidth(entry.theme, {18, 24, true, {}}, 1),
                    3);
        EXPECT_TRUE(name.holds(sheet, light));
        // A verdict too long for one line goes on in the next.
        const bool refused = !entry.report.complete();
        EXPECT_NEAR(verdict.left, x, 2);
        EXPECT_LE(verdict.right, x + width - 1);
        if (!refused) {
            EXPECT_NEAR(verdict.right - verdict.left + 1,
                        springboard::textWidth(entry.report.verdict(), {13, 18, false, {}}, 1), 3);
        }
        EXPECT_EQ(verdict.holds(sheet, red), refused);
        x += width + 16;
    }
}

// The pictures carry the info row of the home screen's own window for this device, over each theme's
// background.
TEST_F(Gallery, TheWindowsCarryTheInfoRowOfTheHomeScreensWindow) {
    const std::string out = root.top() + "/gallery";
    ASSERT_TRUE(springboard::writeGallery(out, springboard::HomeState::load()));
    const auto themes = springboard::installedThemes();
    springboard::RenderOptions withInfo;
    {
        springboard::SpringBoard board;
        withInfo.infoLines = board.infoLines();
    }
    ASSERT_EQ(withInfo.infoLines.size(), 4u);
    for (std::size_t i = 0; i < themes.size(); ++i) {
        SCOPED_TRACE(themes[i]);
        auto picture =
            springboard::Bitmap::decode(readFile(out + "/window-" + std::to_string(i + 1) + ".png"));
        ASSERT_TRUE(picture);
        const auto state = springboard::HomeState::load();
        const auto expected = springboard::renderWindow(themes[i], state, withInfo);
        const auto bare = springboard::renderWindow(themes[i], state);
        ASSERT_EQ(picture->width(), expected.picture.width());
        ASSERT_EQ(picture->height(), expected.picture.height());
        EXPECT_TRUE(alikeButTheFreeSpace(*picture, expected));
        int lines = 0;
        for (const auto& e : expected.layout.elements) {
            if (e.id.rfind("info:", 0) != 0) continue;
            ++lines;
            int inked = 0;
            for (int y = e.frame.y; y < e.frame.y + e.frame.h; ++y)
                for (int x = e.frame.x; x < e.frame.x + e.frame.w; ++x)
                    inked += picture->at(x, y) != bare.picture.at(x, y);
            EXPECT_GT(inked, 20) << e.id << " is not drawn";
        }
        EXPECT_EQ(lines, 4);
    }
}

// The program: the files listed, or a clear refusal with nothing written.
TEST_F(Gallery, TheProgramWritesTheFolderOrRefusesABadOne) {
    const std::string program = test_support::buildDir() + "/outside/springboard/springboard";
    const std::string out = root.top() + "/made";
    test_support::Run made =
        test_support::run({program, "--root", root.path(), "--render", "gallery", "--out", out});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find(out + "/gallery.html\n"), std::string::npos) << made.out;
    EXPECT_TRUE(fs::is_regular_file(out + "/gallery.png"));

    const std::string file = root.top() + "/a-file";
    std::ofstream(file) << "keep";
    test_support::Run onFile =
        test_support::run({program, "--root", root.path(), "--render", "gallery", "--out", file});
    EXPECT_EQ(onFile.status, 1);
    EXPECT_NE(onFile.err.find("Not a directory"), std::string::npos) << onFile.err;
    EXPECT_TRUE(fs::is_regular_file(file));

    const std::string nowhere = root.top() + "/missing/deeper";
    test_support::Run noParent =
        test_support::run({program, "--root", root.path(), "--render", "gallery", "--out", nowhere});
    EXPECT_EQ(noParent.status, 1);
    EXPECT_NE(noParent.err.find(nowhere + ": No such file or directory"), std::string::npos) << noParent.err;
    EXPECT_FALSE(fs::exists(root.top() + "/missing"));

    EXPECT_EQ(test_support::run({program, "--root", root.path(), "--render", "gallery"}).status, 2);
    EXPECT_EQ(test_support::run({program, "--root", root.path(), "--render", "sheet", "--out", out}).status,
              2);
}

}  // namespace
}  // namespace springboard_test
