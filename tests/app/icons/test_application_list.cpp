// The application list: which items it holds on which system and model, its order, names and icon paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/plist.h"
#include "icons/application_list.h"
#include "icons_fixture.h"

using namespace togglepane;
using icons_test::IconsTest;
namespace plist = foundation::plist;

namespace {

// -1, 0 or 1, for the test macros.
int sign(std::weak_ordering order) {
    // Turns a weak ordering into a plain int, since the test macros print and compare ints;
    // equivalent values give 0.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Duplicates collapse, so comparing a list's size with its set's size tells whether it repeats any
// item.
std::set<std::string> asSet(const std::vector<std::string>& v) {
    return {v.begin(), v.end()};
}

// The embedded root's items without the ten left out, plus `added`, less `removed`.
std::set<std::string> expectedItems(const std::vector<std::string>& added,
                                    const std::vector<std::string>& removed) {
    // Left-out ones are dropped first, then removed, and added goes in last, so an identifier in
    // both added and removed stays. For the 4.0 iPod case the plain slideshow identifier goes and
    // three role identifiers come in.
    std::set<std::string> items = asSet(icons_test::embeddedIdentifiers());
    for (const auto& id : icons_test::leftOutIdentifiers()) items.erase(id);
    for (const auto& id : removed) items.erase(id);
    items.insert(added.begin(), added.end());
    return items;
}

// The order the plain comparison gives, two names looked up per comparison.
std::vector<std::string> sortedByComparison(std::vector<std::string> list) {
    // Being stable, the sort leaves equal-named items where they are, so a list equals its own
    // sorted copy exactly when it is already in comparison order, whatever order its equal runs
    // have.
    std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        return compareByDisplayName(a, b) < 0;
    });
    return list;
}

void expectSortedByName(const std::vector<std::string>& list) {
    // Pairwise check first, so a failure names the two items out of order before the whole-list
    // comparison fails.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(sign(compareByDisplayName(list[i - 1], list[i])), 0)
            << list[i - 1] << " before " << list[i];
    EXPECT_EQ(list, sortedByComparison(list));
}

// Each fixture picks a system version and model; the base is 5.1.1 on an iPhone.
class ApplicationList51 : public IconsTest {};
class ApplicationList40iPod : public IconsTest {
  protected:
    ApplicationList40iPod() : IconsTest("4.0", "iPod") {}
};
class ApplicationList40iPhone : public IconsTest {
  protected:
    ApplicationList40iPhone() : IconsTest("4.0.2", "iPhone") {}
};
class ApplicationList40iPad : public IconsTest {
  protected:
    ApplicationList40iPad() : IconsTest("3.2", "iPad") {}
};
class ApplicationList40Other : public IconsTest {
  protected:
    // A model other than iPhone, iPod and iPad, for the case that gets only the Photos role.
    ApplicationList40Other() : IconsTest("4.0", "AppleTV") {}
};
class ApplicationList41 : public IconsTest {
  protected:
    ApplicationList41() : IconsTest("4.1", "iPhone") {}
};

}  // namespace

TEST_F(ApplicationList51, HoldsTheInstalledItemsAndWebClipsSortedByName) {
    auto list = buildApplicationList();
    EXPECT_EQ(list.size(), asSet(list).size());
    // On 5.1.1 the list is the embedded set less the ten left out, with no role items.
    EXPECT_EQ(asSet(list), expectedItems({}, {}));
    expectSortedByName(list);
    // The names in order, as a user sees them ("word hunt" sorts among the W's, whatever its case).
    std::vector<std::string> names;
    // Items without a name show as "(none)", which would then take part in the neighbour checks
    // below.
    for (const auto& id : list) names.push_back(displayNameForIdentifier(id).value_or("(none)"));
    EXPECT_EQ(names.front(), "App Store");
    auto wordHunt = std::find(names.begin(), names.end(), "word hunt");
    ASSERT_NE(wordHunt, names.end());
    EXPECT_EQ(*(wordHunt - 1), "Weather Radar");
    EXPECT_EQ(*(wordHunt + 1), "YouTube");
}

TEST_F(ApplicationList41, AddsNoRolesFrom41On) {
    // From 4.1 on, the plain slideshow identifier stays and nothing is added.
    EXPECT_EQ(asSet(buildApplicationList()), expectedItems({}, {}));
}

TEST_F(ApplicationList40iPod, GetsPhotosAndTheMusicRolesButNoCamera) {
    auto list = buildApplicationList();
    // The three role identifiers stand in place of the plain slideshow one, so expectedItems
    // removes it.
    EXPECT_EQ(asSet(list),
              expectedItems({"com.apple.mobileslideshow-Photos", "com.apple.mobileipod-AudioPlayer",
                             "com.apple.mobileipod-VideoPlayer"},
                            {"com.apple.mobileslideshow"}));
    expectSortedByName(list);
    EXPECT_EQ(displayNameForIdentifier("com.apple.mobileipod-VideoPlayer"), "Videos");
}

TEST_F(ApplicationList40iPhone, GetsCameraAndMediaPlayerRoles) {
    // Unlike the iPod, the iPhone gains a camera role and one media player in place of the audio
    // and video ones.
    EXPECT_EQ(asSet(buildApplicationList()),
              expectedItems({"com.apple.mobileslideshow-Photos", "com.apple.mobileslideshow-Camera",
                             "com.apple.mobileipod-MediaPlayer"},
                            {"com.apple.mobileslideshow"}));
}

TEST_F(ApplicationList40iPad, GetsMediaAndVideoPlayerRoles) {
    EXPECT_EQ(asSet(buildApplicationList()),
              expectedItems({"com.apple.mobileslideshow-Photos", "com.apple.mobileipod-MediaPlayer",
                             "com.apple.mobileipod-VideoPlayer"},
                            {"com.apple.mobileslideshow"}));
}

TEST_F(ApplicationList40Other, OtherModelsGetOnlyPhotos) {
    EXPECT_EQ(asSet(buildApplicationList()),
              expectedItems({"com.apple.mobileslideshow-Photos"}, {"com.apple.mobileslideshow"}));
}

TEST_F(ApplicationList51, WithoutACacheOnlyWebClipsRemain) {
    // With the installation cache gone no application is listed, while the two web clips, read
    // from their own folder, remain.
    std::filesystem::remove(root.real("/var/mobile/Library/Caches/com.apple.mobile.installation.plist"));
    EXPECT_EQ(asSet(buildApplicationList()), (std::set<std::string>{"3A7F0C9E5B6D4E21A8B9C0D1E2F31415",
                                                                    "9C41D2B7E05F4A3896C7B1A2D3E4F506"}));
}

TEST_F(ApplicationList51, UnnamedItemsSortLastAndTheResultMatchesTheComparison) {
    // Names differing only in case, a name-less application and a clip without a title.
    plist::Dict system, user;
    // Six system applications, each with an Info.plist holding only a display name; the accented
    // name is the UTF-8 bytes of É followed by "clair".
    for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{{"com.a.upper", "ZEBRA"},
                                                                                   {"com.a.lower", "zebra"},
                                                                                   {"com.a.accent",
                                                                                    "\xC3\x89"
                                                                                    "clair"},
                                                                                   {"com.a.plain", "eclair"},
                                                                                   {"com.a.mixed", "Zebra"},
                                                                                   {"com.a.b", "b"}}) {
        std::string dir = "/Applications/" + id + ".app";
        root.write(dir + "/Info.plist",
                   plist::serialize(plist::Dict{{"CFBundleDisplayName", name}}, plist::Format::Xml));
        system[id] = plist::Dict{{"Path", dir}};
    }
    // The user application gets no Info.plist at all, so it has no name.
    user["com.a.nameless"] = plist::Dict{{"Path", "/var/mobile/Applications/X/Nameless.app"}};
    // The cache is written in binary form, with the System and User dictionaries the list reads.
    ASSERT_TRUE(plist::writeFile("/var/mobile/Library/Caches/com.apple.mobile.installation.plist",
                                 plist::Dict{{"System", system}, {"User", user}}, plist::Format::Binary));
    // The embedded clips are removed so the only clip is UNTITLED, a folder holding just an empty
    // icon.png and so no title; with six named, one nameless and one clip the list has 8.
    std::filesystem::remove_all(root.real("/var/mobile/Library/WebClips"));
    root.write("/var/mobile/Library/WebClips/UNTITLED.webclip/icon.png", "");

    auto list = buildApplicationList();
    EXPECT_EQ(list, sortedByComparison(list));
    // b, eclair, the three zebras in any order, Éclair (no locale: after every ASCII letter), the unnamed
    // two.
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], "com.a.b");
    EXPECT_EQ(list[1], "com.a.plain");
    // The three zebras fold to the same key, so their relative order is not checked here.
    EXPECT_EQ(asSet({list[2], list[3], list[4]}),
              (std::set<std::string>{"com.a.upper", "com.a.lower", "com.a.mixed"}));
    EXPECT_EQ(list[5], "com.a.accent");
    EXPECT_EQ(asSet({list[6], list[7]}), (std::set<std::string>{"com.a.nameless", "UNTITLED"}));
}

// Case is folded across scripts with no locale, so non-ASCII letters order after ASCII ones.
TEST(CaseInsensitiveOrder, FoldsLettersOfEitherCase) {
    EXPECT_EQ(sign(compareCaseInsensitive("Mail", "mail")), 0);
    EXPECT_LT(sign(compareCaseInsensitive("apple", "Banana")), 0);
    EXPECT_GT(sign(compareCaseInsensitive("Zoo", "apple")), 0);
    // A shorter string that is a prefix of the longer orders first.
    EXPECT_LT(sign(compareCaseInsensitive("Tip", "tip calc")), 0);
    EXPECT_EQ(sign(compareCaseInsensitive("\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9")), 0);  // ÉTÉ / été
    EXPECT_EQ(sign(compareCaseInsensitive("\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80")),
              0);                                                 // МИР / мир
    EXPECT_LT(sign(compareCaseInsensitive("z", "\xC3\xA9")), 0);  // no locale: é after every ASCII letter
    // Malformed UTF-8 still orders consistently.
    EXPECT_EQ(sign(compareCaseInsensitive("a\xFF", "A\xFF")), 0);
    // Different invalid bytes still compare unequal, so such names are not lumped together.
    EXPECT_NE(sign(compareCaseInsensitive("a\xFF", "a\xFE")), 0);
    // A missing name orders after any present one, and two missing names are equal, which puts
    // unnamed items last.
    EXPECT_LT(sign(compareDisplayNames(std::string("zzz"), std::nullopt)), 0);
    EXPECT_EQ(sign(compareDisplayNames(std::nullopt, std::nullopt)), 0);
}

TEST_F(ApplicationList51, WebClipNamesAndIcons) {
    // The long identifier is the web clip's, matching its .webclip folder name.
    const std::string radar = "3A7F0C9E5B6D4E21A8B9C0D1E2F31415";
    EXPECT_TRUE(isWebClip(radar));
    EXPECT_FALSE(isWebClip("com.apple.Maps"));
    EXPECT_EQ(displayNameForIdentifier(radar), "Weather Radar");
    EXPECT_EQ(iconPathForIdentifier(radar), "/var/mobile/Library/WebClips/" + radar + ".webclip/icon.png");
    // Once the clip's icon.png is gone the path falls back to blank.png in the application's own
    // bundle.
    std::filesystem::remove(root.real("/var/mobile/Library/WebClips/" + radar + ".webclip/icon.png"));
    EXPECT_EQ(iconPathForIdentifier(radar), "/Applications/Togglepane.app/blank.png");
}

TEST_F(ApplicationList51, IconPathsFollowTheBundle) {
    // The user bundles share this prefix, completed per application.
    const std::string user = "/var/mobile/Applications/A1B2C3D4-00";
    // icon.png and icon@2x.png present
    EXPECT_EQ(iconPathForIdentifier("com.apple.Maps"), "/Applications/Maps.app/icon.png");
    // only Icon.png
    EXPECT_EQ(iconPathForIdentifier("com.knightmove.pocketchess"),
              user + "02-4A6B-9C1D-2E3F4A5B6C02/PocketChess.app/Icon.png");
    // only icon@2x.png: the first name of the pair all the same
    EXPECT_EQ(iconPathForIdentifier("com.smallsums.tipcalc"),
              user + "05-4A6B-9C1D-2E3F4A5B6C05/TipCalc.app/icon.png");
    // CFBundleIconFile without an extension gets ".png"; one ending in "png" is used as it is
    EXPECT_EQ(iconPathForIdentifier("com.studyhall.flashcards"),
              user + "06-4A6B-9C1D-2E3F4A5B6C06/FlashCards.app/AppIcon.png");
    EXPECT_EQ(iconPathForIdentifier("com.nightsky.starchart"),
              user + "08-4A6B-9C1D-2E3F4A5B6C08/StarChart.app/Icon-57.png");
    EXPECT_EQ(iconPathForIdentifier("com.apple.mobilecal"), "/Applications/MobileCal.app/Icon-Calendar.png");
    // CFBundleIconFile naming a missing file
    EXPECT_EQ(iconPathForIdentifier("com.apple.gamecenter"), "/Applications/Togglepane.app/blank.png");
    EXPECT_EQ(iconPathForIdentifier("com.apple.mobilemail"), "/Applications/MobileMail.app/Icon.png");
    EXPECT_EQ(iconPathForIdentifier("com.apple.mobilenotes"),
              "/Applications/MobileNotes.app/icon~iphone.png");
    // no icon file and no CFBundleIconFile: "icon.png", which does not exist
    std::filesystem::remove(root.real("/Applications/MobileMail.app/Icon.png"));
    // When the default name is absent too, the path still names it, unlike a missing
    // CFBundleIconFile, which falls back to blank.png.
    EXPECT_EQ(iconPathForIdentifier("com.apple.mobilemail"), "/Applications/MobileMail.app/icon.png");
    // not installed
    EXPECT_EQ(iconPathForIdentifier("com.not.installed"), "/Applications/Togglepane.app/blank.png");
    // from 5.0 on a role has no fixed icon: its application's is used
    EXPECT_EQ(iconPathForIdentifier("com.apple.mobileslideshow-Camera"),
              "/Applications/MobileSlideShow.app/icon.png");
}

// An icon named with a folder in it could be any file of the device: it is taken as missing.
TEST_F(ApplicationList51, AnIconFileNamedWithAFolderIsMissing) {
    // Both values are tried in turn: one climbs out of the bundle with "..", the other names a
    // subfolder whose file is written to exist, so any folder in the name, not only an escape,
    // makes the icon missing.
    const std::string dir = "/var/mobile/Applications/A1B2C3D4-0006-4A6B-9C1D-2E3F4A5B6C06/FlashCards.app";
    auto read = plist::readDictionary(dir + "/Info.plist");
    ASSERT_TRUE(read.ok());
    // A copy of the bundle's Info.plist, changed and written back each round.
    plist::Dict info = *read->get<plist::Dict>();
    for (const char* value : {"../../../../../Applications/MobileCal.app/Icon-Calendar", "Art/AppIcon"}) {
        info["CFBundleIconFile"] = std::string(value);
        root.write(dir + "/Art/AppIcon.png", "x");
        ASSERT_TRUE(plist::writeFile(dir + "/Info.plist", plist::Value(info), plist::Format::Xml));
        EXPECT_EQ(iconPathForIdentifier("com.studyhall.flashcards"), "/Applications/Togglepane.app/blank.png")
            << value;
    }
}

TEST_F(ApplicationList51, IconNamePairsAreTriedInOrder) {
    const std::string dir = "/var/mobile/Applications/A1B2C3D4-0007-4A6B-9C1D-2E3F4A5B6C07/RadioDial.app";
    std::filesystem::remove(root.real(dir + "/icon.png"));
    std::filesystem::remove(root.real(dir + "/icon@2x.png"));
    root.write(dir + "/icon@2x~iphone.png", "x");
    EXPECT_EQ(iconPathForIdentifier("com.wavelength.radiodial"), dir + "/icon~iphone.png");
    root.write(dir + "/Icon@2x.png", "x");
    EXPECT_EQ(iconPathForIdentifier("com.wavelength.radiodial"), dir + "/Icon.png");
    root.write(dir + "/icon.png", "x");
    EXPECT_EQ(iconPathForIdentifier("com.wavelength.radiodial"), dir + "/icon.png");
}

TEST_F(ApplicationList40iPod, RolesHaveFixedIconsBefore50) {
    // Before 5.0 each role has a fixed icon-<role>.png in its application's bundle, the music
    // roles in the music player's.
    EXPECT_EQ(iconPathForIdentifier("com.apple.mobileslideshow-Photos"),
              "/Applications/MobileSlideShow.app/icon-Photos.png");
    EXPECT_EQ(iconPathForIdentifier("com.apple.mobileipod-AudioPlayer"),
              "/Applications/MobileMusicPlayer.app/icon-AudioPlayer.png");
    // The role path is returned even after its file is removed, so fixed role icons are not
    // checked for existence.
    std::filesystem::remove(root.real("/Applications/MobileMusicPlayer.app/icon-VideoPlayer.png"));
    EXPECT_EQ(iconPathForIdentifier("com.apple.mobileipod-VideoPlayer"),
              "/Applications/MobileMusicPlayer.app/icon-VideoPlayer.png");
}
