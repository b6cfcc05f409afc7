// The theme folder: what the listing gives and which required images a theme lacks, in which order.
#include <gtest/gtest.h>

#include <set>

#include "themes/theme_files.h"
#include "themes_fixture.h"

using namespace themes_test;
using togglepane::themes::listThemes;
using togglepane::themes::missingImages;
using Names = std::vector<std::string>;

// Files are created with arbitrary text, so missingImages is expected to check only whether each
// file exists; the expected lists follow contract::theme::kRequiredImages order, so "Close.png"
// comes before "Power.png" only if the table lists it first.
TEST(ThemeFiles, MissingImagesInTableOrderOnlyExistenceCounts) {
    test_support::TempRoot root{app_test::applicationRoot()};
    root.makeShared();
    // "Empty" has a folder with no images, while "Absent" below has no folder at all; both are
    // expected to report missing images.
    fs::create_directories(root.real(std::string(kThemes) + "/Empty"));
    for (const char* image : contract::theme::kRequiredImages)
        root.write(themeFile("Full", image), "not decoded, only looked for");
    for (const char* image : contract::theme::kRequiredImages)
        if (std::string(image) != "Power.png" && std::string(image) != "Close.png")
            root.write(themeFile("Holes", image), "x");

    EXPECT_EQ(missingImages("Full"), Names{});
    // "Holes" skips exactly the two images that the loop above leaves out, so the result holds
    // only those two.
    EXPECT_EQ(missingImages("Holes"), (Names{"Close.png", "Power.png"}));
    EXPECT_EQ(missingImages("Empty"),
              Names(contract::theme::kRequiredImages.begin(), contract::theme::kRequiredImages.end()));
    // With no theme folder, each required image counts as missing; this test expects 15 of them.
    EXPECT_EQ(missingImages("Absent").size(), 15u);
}

// A missing themes folder gives an empty list, not an error. Plain files such as "readme.txt" are
// listed like themes. ".DS_Store" and ".localized" are left out, and ".localized" is left out even
// when it is a folder.
TEST(ThemeFiles, ListingHoldsFilesButNoFinderEntries) {
    test_support::TempRoot root{app_test::applicationRoot()};
    root.makeShared();
    EXPECT_EQ(listThemes(), Names{}) << "no themes folder";
    fs::create_directories(root.real(std::string(kThemes) + "/Default"));
    fs::create_directories(root.real(std::string(kThemes) + "/.localized"));
    root.write(std::string(kThemes) + "/.DS_Store", "");
    root.write(std::string(kThemes) + "/readme.txt", "");
    Names names = listThemes();
    // The names are compared as sets because this test does not fix the listing order.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Default", "readme.txt"}));
}
