// Names and executables of display identifiers from the installation cache and the bundles, and the web
// clips.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/plist.h"
#include "foundation/springboard_services.h"
#include "foundation/web_clip.h"
#include "support/temp_root.h"

namespace plist = foundation::plist;
using foundation::InstalledApplications;
using foundation::SBSCopyExecutablePathForDisplayIdentifier;
using foundation::SBSCopyLocalizedApplicationNameForDisplayIdentifier;
using foundation::WebClip;

namespace {

plist::Dict app(const std::string& path, plist::Dict extra = {}) {
    extra["Path"] = path;
    return extra;
}

class SpringBoardServices : public ::testing::Test {
  protected:
    void writeCache(plist::Dict system, plist::Dict user) {
        root.write("/var/mobile/Library/Caches/.keep", "");
        ASSERT_TRUE(plist::writeFile(InstalledApplications::kCachePath,
                                     plist::Dict{{"System", std::move(system)}, {"User", std::move(user)}},
                                     plist::Format::Binary));
    }
    void writeInfo(const std::string& bundle, const plist::Dict& info,
                   plist::Format format = plist::Format::Xml) {
        root.write(bundle + "/.keep", "");
        ASSERT_TRUE(plist::writeFile(bundle + "/Info.plist", info, format));
    }
    test_support::TempRoot root;
};

TEST_F(SpringBoardServices, NamesComeFromTheBundleThenTheCache) {
    writeCache({{"com.apple.mobilecal", app("/Applications/MobileCal.app", {{"CFBundleDisplayName", "Old"}})},
                {"com.apple.camera", app("/Applications/Camera.app", {{"CFBundleDisplayName", "Cached"}})},
                {"com.apple.none", app("/Applications/None.app")}},
               {{"com.x.named", app("/var/mobile/Applications/U/Named.app")}});
    writeInfo("/Applications/MobileCal.app", {{"CFBundleDisplayName", "Calendar"}, {"CFBundleName", "Cal"}},
              plist::Format::Binary);
    writeInfo("/var/mobile/Applications/U/Named.app", {{"CFBundleName", "Only Name"}});
    // Camera.app has no Info.plist: the cache's copy answers.

    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.mobilecal"), "Calendar");
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.x.named"), "Only Name");
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.camera"), "Cached");
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.none"), std::nullopt);
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.not.installed"), std::nullopt);
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier(""), std::nullopt);
}

TEST_F(SpringBoardServices, RolesOfInstalledApplicationsAreNamedByRole) {
    writeCache({{"com.apple.mobileipod", app("/Applications/MobileMusicPlayer.app")},
                {"com.apple.mobileslideshow", app("/Applications/MobileSlideShow.app")},
                {"com.maker.my-app", app("/Applications/MyApp.app", {{"CFBundleName", "Hyphenated"}})}},
               {});
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.mobileipod-MediaPlayer"),
              "iPod");
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.mobileipod-AudioPlayer"),
              "Music");
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.mobileipod-VideoPlayer"),
              "Videos");
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.mobileslideshow-Camera"),
              "Camera");
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.mobileslideshow-Photos"),
              "Photos");
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.mobileslideshow-Unknown"),
              std::nullopt);
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.apple.missing-Camera"), std::nullopt);
    // A bundle identifier with a hyphen is an application, not a role.
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.maker.my-app"), "Hyphenated");
}

TEST_F(SpringBoardServices, ExecutablePaths) {
    writeCache(
        {{"com.apple.mobileipod", app("/Applications/MobileMusicPlayer.app")},
         {"com.apple.noexec", app("/Applications/NoExec.app")},
         {"com.apple.nopath", plist::Dict{{"CFBundleExecutable", "X"}}}},
        {{"com.x.app", app("/var/mobile/Applications/U/App.app", {{"CFBundleExecutable", "Cached"}})}});
    writeInfo("/Applications/MobileMusicPlayer.app", {{"CFBundleExecutable", "MobileMusicPlayer"}});
    writeInfo("/var/mobile/Applications/U/App.app", {{"CFBundleExecutable", "App"}});

    EXPECT_EQ(SBSCopyExecutablePathForDisplayIdentifier("com.x.app"),
              "/var/mobile/Applications/U/App.app/App");
    EXPECT_EQ(SBSCopyExecutablePathForDisplayIdentifier("com.apple.mobileipod-AudioPlayer"),
              "/Applications/MobileMusicPlayer.app/MobileMusicPlayer");
    EXPECT_EQ(SBSCopyExecutablePathForDisplayIdentifier("com.apple.noexec"), std::nullopt);
    EXPECT_EQ(SBSCopyExecutablePathForDisplayIdentifier("com.apple.nopath"), std::nullopt);
    EXPECT_EQ(SBSCopyExecutablePathForDisplayIdentifier("com.not.installed"), std::nullopt);
}

TEST_F(SpringBoardServices, SystemWinsAndAMissingOrBrokenCacheIsEmpty) {
    EXPECT_TRUE(InstalledApplications::load().systemIdentifiers().empty());
    root.write(InstalledApplications::kCachePath, "not a property list");
    EXPECT_TRUE(InstalledApplications::load().userIdentifiers().empty());

    writeCache({{"com.both", app("/Applications/Both.app")}, {"com.sys", app("/Applications/Sys.app")}},
               {{"com.both", app("/var/mobile/Applications/U/Both.app")}});
    auto apps = InstalledApplications::load();
    EXPECT_EQ(apps.systemIdentifiers(), (std::vector<std::string>{"com.both", "com.sys"}));
    EXPECT_EQ(apps.userIdentifiers(), (std::vector<std::string>{"com.both"}));
    EXPECT_EQ(apps.bundlePath("com.both"), "/Applications/Both.app");

    // "System" that is not a dictionary contributes nothing.
    ASSERT_TRUE(
        plist::writeFile(InstalledApplications::kCachePath,
                         plist::Dict{{"System", "text"}, {"User", plist::Dict{{"com.u", app("/U.app")}}}},
                         plist::Format::Xml));
    EXPECT_TRUE(InstalledApplications::load().systemIdentifiers().empty());
    EXPECT_EQ(InstalledApplications::load().userIdentifiers(), (std::vector<std::string>{"com.u"}));
}

TEST_F(SpringBoardServices, WebClipsAreTheWebClipFoldersByIdentifier) {
    EXPECT_TRUE(WebClip::webClips().empty());
    const std::string dir = WebClip::kDirectory;
    ASSERT_TRUE(
        plist::writeFile((root.write(dir + "/B2.webclip/icon.png", ""), dir + "/B2.webclip/Info.plist"),
                         plist::Dict{{"Title", "Bus Times"}}, plist::Format::Xml));
    ASSERT_TRUE(
        plist::writeFile((root.write(dir + "/A1.webclip/icon.png", ""), dir + "/A1.webclip/Info.plist"),
                         plist::Dict{{"Title", "Radar"}}, plist::Format::Binary));
    root.write(dir + "/C3.webclip/icon.png", "");             // no Info.plist: no title
    root.write(dir + "/file.webclip", "a file, not a clip");  // not a folder
    root.write(dir + "/Other/x", "");                         // not a web clip
    root.write(dir + "/.webclip/x", "");                      // no identifier

    auto clips = WebClip::webClips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0].identifier(), "A1");
    EXPECT_EQ(clips[0].title(), "Radar");
    EXPECT_EQ(clips[1].identifier(), "B2");
    EXPECT_EQ(clips[1].title(), "Bus Times");
    EXPECT_EQ(clips[2].identifier(), "C3");
    EXPECT_EQ(clips[2].title(), std::nullopt);
}

TEST_F(SpringBoardServices, LookUpsSeeTheCacheAsItIsNow) {
    writeCache({{"com.x.app", app("/Applications/First.app", {{"CFBundleName", "First"}})}}, {});
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.x.app"), "First");
    writeCache({{"com.x.app", app("/Applications/Second.app", {{"CFBundleName", "Second"}})}}, {});
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.x.app"), "Second");
    std::filesystem::remove(root.real(InstalledApplications::kCachePath));
    EXPECT_EQ(SBSCopyLocalizedApplicationNameForDisplayIdentifier("com.x.app"), std::nullopt);
}

// The rule both the settings application and the home screen follow to find an application's icon.
TEST_F(SpringBoardServices, AnIconIsFoundInsideItsBundleAndNowhereElse) {
    using foundation::findBundleIcon;
    const std::string app = "/Applications/App.app";
    const auto named = [&](plist::Value value) {
        writeInfo(app, {{"CFBundleIconFile", std::move(value)}});
        return findBundleIcon(app);
    };
    root.write("/Applications/Other.app/Secret.png", "png");
    root.write(app + "/Images/Logo.png", "png");
    root.write(app + "/Logo.png", "png");
    root.write(app + "/Art.v2.png", "png");

    EXPECT_EQ(named("Logo").path, app + "/Logo.png");
    EXPECT_EQ(named("Logo.png").path, app + "/Logo.png");
    EXPECT_EQ(named("Art.v2").path, app + "/Art.v2.png");
    // Whatever lies there, a value with a folder in it names no icon: it could lead out of the bundle.
    for (const char* outside :
         {"../Other.app/Secret", "../Other.app/Secret.png", "Images/Logo", "/Logo.png"}) {
        const auto icon = named(outside);
        EXPECT_EQ(icon.path, std::nullopt) << outside;
        EXPECT_TRUE(icon.named) << outside;
    }
    // A dot in a folder's name is no extension; an empty value names nothing.
    EXPECT_EQ(foundation::iconFileNamed("v1.png/Logo"), std::nullopt);
    EXPECT_EQ(foundation::iconFileNamed(""), std::nullopt);
    EXPECT_EQ(foundation::iconFileNamed(".."), std::nullopt);
    EXPECT_EQ(foundation::iconFileNamed("..png"), "..png");
    EXPECT_EQ(named("").path, std::nullopt);
    // A value that is no text is no name; nor is a missing key.
    EXPECT_FALSE(named(plist::Value(true)).named);
    writeInfo(app, {});
    EXPECT_FALSE(findBundleIcon(app).named);
    // The pairs come first, and a pair is found by either of its files.
    root.write(app + "/Icon@2x.png", "png");
    EXPECT_EQ(named("Logo").path, app + "/Icon.png");
}

TEST(SpringBoardLeftOut, TheSetupAndServicingApplicationsOnly) {
    EXPECT_TRUE(foundation::isLeftOutApplication("com.apple.purplebuddy"));
    EXPECT_TRUE(foundation::isLeftOutApplication("com.apple.webapp"));
    EXPECT_FALSE(foundation::isLeftOutApplication("com.apple.webapp2"));
    EXPECT_FALSE(foundation::isLeftOutApplication("com.apple.mobilesafari"));
}

}  // namespace
