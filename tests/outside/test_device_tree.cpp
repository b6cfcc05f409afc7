// The embedded default device root (device/) and the application bundle (app/bundle/) are well-formed: what
// the screens read parses, every image decodes, and the cross-references between files hold.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "contract/theme.h"
#include "foundation/plist.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace {

namespace fs = std::filesystem;
namespace plist = foundation::plist;

using test_support::slurp;
using test_support::sourceDir;

// These helpers map device paths and the bundle onto the source tree's device/ and app/bundle/
// folders.
std::string deviceDir() {
    return sourceDir() + "/device";
}
std::string bundleDir() {
    return sourceDir() + "/app/bundle";
}
std::string dev(const std::string& devicePath) {
    return deviceDir() + devicePath;
}

// Parses the file as a property list. When parsing fails or the top level is not a dictionary, it
// records a failure and returns an empty dictionary, so the test goes on and later lookups come
// back empty.
plist::Dict dictAt(const std::string& realPath) {
    auto value = plist::parse(slurp(realPath));
    EXPECT_TRUE(value.has_value()) << realPath;
    if (!value || !value->is<plist::Dict>()) {
        ADD_FAILURE() << realPath << " is not a dictionary";
        return {};
    }
    return *value->get<plist::Dict>();
}

// A missing key and a value that is not a string both give an empty string. A wrong type then
// shows as a mismatch instead of a crash.
std::string stringAt(const plist::Dict& dict, const std::string& key) {
    auto it = dict.find(key);
    if (it == dict.end() || !it->second.is<std::string>()) return {};
    return *it->second.get<std::string>();
}

// Collects only regular files, recursing into subfolders, in whatever order the iterator yields.
std::vector<std::string> filesUnder(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) out.push_back(entry.path().string());
    return out;
}

// Uses libpng's simplified API to decode the whole image into an RGBA buffer of PNG_IMAGE_SIZE
// bytes, so a damaged body fails even when the header reads. The width is reported once the header
// has been read, even if the decode then fails. A zero width or height also counts as failure.
bool decodesAsPng(const std::string& path, unsigned* width = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    if (width != nullptr) *width = image.width;
    png_image_free(&image);
    return ok && image.width > 0 && image.height > 0;
}

const std::string kToggles = "/var/mobile/Library/Togglepane/Toggles";
const std::string kThemes = "/var/mobile/Library/Togglepane/Themes";

// Only folders directly under the toggles folder count as toggles. Plain files there are ignored.
std::vector<std::string> installedToggles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dev(kToggles)))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    return names;
}

TEST(DeviceTree, EveryPropertyListParsesAndEveryImageDecodes) {
    // The lower bounds of more than 60 property lists and 150 images keep an empty or misplaced
    // tree from passing by default.
    size_t plists = 0, pngs = 0;
    for (const std::string& dir : {deviceDir(), bundleDir()}) {
        for (const std::string& path : filesUnder(dir)) {
            if (path.ends_with(".plist")) {
                EXPECT_TRUE(plist::parse(slurp(path)).has_value()) << path;
                ++plists;
            } else if (path.ends_with(".png")) {
                EXPECT_TRUE(decodesAsPng(path)) << path;
                ++pngs;
            }
        }
    }
    EXPECT_GT(plists, 60u);
    EXPECT_GT(pngs, 150u);
}

TEST(DeviceTree, StaysSmall) {
    // The limit is 2 * 1024 * 1024 = 2097152 bytes in total across both trees.
    uintmax_t bytes = 0;
    for (const std::string& dir : {deviceDir(), bundleDir()})
        for (const std::string& path : filesUnder(dir)) bytes += fs::file_size(path);
    EXPECT_LT(bytes, 2u * 1024 * 1024);
}

TEST(DeviceTree, DescribesAnIPhoneOnSystem511) {
    EXPECT_EQ(stringAt(dictAt(dev("/System/Library/CoreServices/SystemVersion.plist")), "ProductVersion"),
              "5.1.1");
    plist::Dict device = dictAt(dev("/System/Library/CoreServices/Device.plist"));
    EXPECT_EQ(stringAt(device, "Model"), "iPhone");
    EXPECT_FALSE(stringAt(device, "Name").empty());
}

TEST(DeviceTree, TogglesAndTheSavedOrdersAgree) {
    // At least 12 toggles are required, including the seven named ones. Each fs::exists result
    // adds 0 or 1, so the OFF check requires that one toggle folder has the marker.
    std::vector<std::string> toggles = installedToggles();
    std::set<std::string> installed(toggles.begin(), toggles.end());
    EXPECT_GE(installed.size(), 12u);
    for (const char* name : {"Wi-Fi", "Bluetooth", "3g", "Airplane", "Edge", "SSH", "Brightness"})
        EXPECT_TRUE(installed.count(name)) << name;
    int offMarkers = 0;
    for (const std::string& name : toggles) offMarkers += fs::exists(dev(kToggles + "/" + name + "/OFF"));
    EXPECT_EQ(offMarkers, 1);

    // The saved preferences hold no FirstOpen key. The window and widget orders must both be
    // non-empty, must differ, and may name only installed toggles.
    plist::Dict prefs = dictAt(dev("/var/mobile/Library/Preferences/com.marlowe.togglepane.plist"));
    EXPECT_FALSE(prefs.count("FirstOpen")) << "the first start writes the defaults";
    std::vector<std::string> window = plist::stringsOf(prefs["Toggles"]);
    std::vector<std::string> widget = plist::stringsOf(prefs["NotificationToggles"]);
    EXPECT_FALSE(window.empty());
    EXPECT_FALSE(widget.empty());
    EXPECT_NE(window, widget);
    for (const auto& name : window) EXPECT_TRUE(installed.count(name)) << name;
    for (const auto& name : widget) EXPECT_TRUE(installed.count(name)) << name;
}

TEST(DeviceTree, CompleteThemesHaveEveryImageAndTheUnfinishedOneDoesNot) {
    std::vector<std::string> toggles = installedToggles();
    std::set<std::string> themes;
    // The listing keeps hidden entries such as .DS_Store and .localized. Later loops skip them by
    // their leading dot.
    for (const auto& entry : fs::directory_iterator(dev(kThemes)))
        themes.insert(entry.path().filename().string());
    EXPECT_TRUE(themes.count(".DS_Store"));
    EXPECT_TRUE(themes.count(".localized"));
    // Default and Midnight must hold every required image. Each installed toggle must also have on
    // and off pictures there that decode at 60 pixels wide.
    for (const std::string theme : {"Default", "Midnight"}) {
        ASSERT_TRUE(themes.count(theme)) << theme;
        for (const char* image : contract::theme::kRequiredImages)
            EXPECT_TRUE(fs::is_regular_file(dev(kThemes + "/" + theme + "/" + image)))
                << theme << " " << image;
        for (const std::string& toggle : toggles)
            for (const char* state : {"/on.png", "/off.png"}) {
                unsigned width = 0;
                EXPECT_TRUE(decodesAsPng(dev(kThemes + "/" + theme + "/" + toggle + state), &width))
                    << theme << " " << toggle << state;
                EXPECT_EQ(width, 60u);
            }
    }
    // Across all other themes, the only gaps allowed are Paper's Close.png and Power.png, in that
    // order. Themes come from a sorted set, and images follow kRequiredImages.
    std::vector<std::string> missing;
    for (const std::string& theme : themes) {
        if (theme == "Default" || theme == "Midnight" || theme.front() == '.') continue;
        for (const char* image : contract::theme::kRequiredImages)
            if (!fs::exists(dev(kThemes + "/" + theme + "/" + image))) missing.push_back(theme + "/" + image);
    }
    EXPECT_EQ(missing, (std::vector<std::string>{"Paper/Close.png", "Paper/Power.png"}));
}

TEST(DeviceTree, InstallationCacheMatchesTheBundles) {
    // Each cached application must have a bundle folder whose Info.plist repeats its identifier
    // and has a display name. The application's own path maps to app/bundle; every other path maps
    // into the device tree.
    plist::Dict cache = dictAt(dev("/var/mobile/Library/Caches/com.apple.mobile.installation.plist"));
    ASSERT_TRUE(cache["System"].is<plist::Dict>());
    ASSERT_TRUE(cache["User"].is<plist::Dict>());
    size_t apps = 0;
    for (const char* group : {"System", "User"}) {
        for (const auto& [identifier, value] : *cache[group].get<plist::Dict>()) {
            ++apps;
            ASSERT_TRUE(value.is<plist::Dict>()) << identifier;
            const plist::Dict& info = *value.get<plist::Dict>();
            std::string path = stringAt(info, "Path");
            std::string bundle = path == "/Applications/Togglepane.app" ? bundleDir() : dev(path);
            EXPECT_TRUE(fs::is_directory(bundle)) << identifier << " " << path;
            plist::Dict own = dictAt(bundle + "/Info.plist");
            EXPECT_EQ(stringAt(own, "CFBundleIdentifier"), identifier);
            EXPECT_FALSE(stringAt(own, "CFBundleDisplayName").empty()) << identifier;
            std::string executable = stringAt(own, "CFBundleExecutable");
            if (identifier != "com.marlowe.togglepane") {
                // st starts zeroed, so if stat fails the executable-bit check fails as well
                // instead of reading garbage.
                struct stat st {};
                EXPECT_EQ(stat((bundle + "/" + executable).c_str(), &st), 0) << identifier;
                EXPECT_TRUE(st.st_mode & S_IXUSR) << identifier;
            }
        }
    }
    // At least 40 applications in all, with the listed system identifiers present and the listed
    // icons decoding.
    EXPECT_GE(apps, 40u);
    const plist::Dict& system = *cache["System"].get<plist::Dict>();
    for (const char* id :
         {"com.apple.mobileslideshow", "com.apple.mobileipod", "com.apple.webapp", "com.apple.fieldtest",
          "com.apple.DemoApp", "com.apple.AdSheet", "com.apple.iosdiagnostics", "com.apple.AdSheetPhone",
          "com.apple.TrustMe", "com.apple.WebSheet", "com.apple.iphoneos.iPodOut", "com.apple.purplebuddy"})
        EXPECT_TRUE(system.count(id)) << id;
    for (const char* icon : {"/Applications/MobileSlideShow.app/icon-Camera.png",
                             "/Applications/MobileSlideShow.app/icon-Photos.png",
                             "/Applications/MobileMusicPlayer.app/icon-MediaPlayer.png",
                             "/Applications/MobileMusicPlayer.app/icon-AudioPlayer.png",
                             "/Applications/MobileMusicPlayer.app/icon-VideoPlayer.png"})
        EXPECT_TRUE(decodesAsPng(dev(icon))) << icon;
}

TEST(DeviceTree, WebClipsAddOnsAndSystemFiles) {
    // Exactly 2 web clips are allowed, each a ".webclip" folder with a title, an http URL and an
    // icon that decodes.
    int clips = 0;
    for (const auto& entry : fs::directory_iterator(dev("/var/mobile/Library/WebClips"))) {
        ++clips;
        EXPECT_TRUE(entry.path().string().ends_with(".webclip"));
        plist::Dict info = dictAt(entry.path().string() + "/Info.plist");
        EXPECT_FALSE(stringAt(info, "Title").empty());
        EXPECT_TRUE(stringAt(info, "URL").starts_with("http"));
        EXPECT_TRUE(decodesAsPng(entry.path().string() + "/icon.png"));
    }
    EXPECT_EQ(clips, 2);

    // A ".dylib" file counts as on and a ".disabled" file as off, and each needs a ".plist" with
    // the same stem. At least two of each are required, and the two named libraries must not be
    // shipped.
    const std::string addOns = dev("/Library/MobileSubstrate/DynamicLibraries");
    int on = 0, off = 0;
    for (const auto& entry : fs::directory_iterator(addOns)) {
        std::string name = entry.path().filename().string();
        EXPECT_NE(name, "Activator.dylib") << "installed by the build, not shipped";
        EXPECT_NE(name, "Togglepane.dylib");
        std::string ext = entry.path().extension().string();
        if (ext == ".dylib" || ext == ".disabled") {
            (ext == ".dylib" ? on : off) += 1;
            EXPECT_TRUE(fs::exists(addOns + "/" + entry.path().stem().string() + ".plist")) << name;
        }
    }
    EXPECT_GE(on, 2);
    EXPECT_GE(off, 2);

    // The remaining checks look at /etc/hosts, the SpringBoard preferences, two launch daemon
    // labels, and the absence of LaunchMore.
    std::string hosts = slurp(dev("/etc/hosts"));
    EXPECT_NE(hosts.find("127.0.0.1\tlocalhost"), std::string::npos);
    plist::Dict springboard = dictAt(dev("/var/mobile/Library/Preferences/com.apple.springboard.plist"));
    EXPECT_FALSE(springboard.count("SBFakeCarrier"));
    EXPECT_EQ(stringAt(dictAt(dev("/Library/LaunchDaemons/com.openssh.sshd.plist")), "Label"),
              "com.openssh.sshd");
    EXPECT_EQ(stringAt(dictAt(dev("/System/Library/LaunchDaemons/com.apple.SpringBoard.plist")), "Label"),
              "com.apple.SpringBoard");
    EXPECT_FALSE(fs::exists(dev("/var/mobile/Library/Togglepane/LaunchMore")))
        << "would read as a crashed run";
}

// Runs a command file with TOGGLEPANE_ROOT set to the given root, or given no value when root is
// null.
int runScript(const std::string& path, const char* root) {
    test_support::RunOptions options;
    options.environment["TOGGLEPANE_ROOT"] = root ? std::optional<std::string>(root) : std::nullopt;
    return test_support::run({path}, options).status;
}

TEST(DeviceTree, CommandFilesRecordTheirRunInTheRootOnly) {
    // Each of the two command files exits 0 under the root and non-zero without one. The log must
    // hold two lines, one for each run under the root.
    test_support::TempRoot root(test_support::RootOptions().exportedToo());
    std::vector<std::string> commands;
    for (const auto& entry : fs::directory_iterator(dev("/var/mobile/Library/Togglepane/Commands")))
        commands.push_back(entry.path().string());
    ASSERT_EQ(commands.size(), 2u);
    for (const std::string& command : commands) {
        EXPECT_EQ(runScript(command, root.path().c_str()), 0) << command;
        EXPECT_NE(runScript(command, nullptr), 0) << "refuses to run without a device root";
    }
    std::string log = root.read("/var/log/commands.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST(DeviceTree, BundleHasEveryImageAndPageTheScreensName) {
    // Every image the screens name must decode. The Help and About pages must mention the
    // application, and Info.plist must carry its identifier and display name.
    for (const char* name : {"ShowIcon.png",       "TGPOpts.png",
                             "Changes.png",        "ShowWindow.png",
                             "Toggles.png",        "activator.png",
                             "Themes.png",         "Apps.png",
                             "DisableToggles.png", "NotificationOptions.png",
                             "Poof.png",           "MobileSubstrate.png",
                             "Settings.png",       "Directory.png",
                             "blank.png",          "blankimage.png",
                             "Checkmark.png",      "PinstripeBackground.png",
                             "ToggleLabels.png",   "Title.png",
                             "More.png",           "MoreButtonLabels.png",
                             "Info.png",           "Refresh.png"})
        EXPECT_TRUE(decodesAsPng(bundleDir() + "/" + name)) << name;
    for (const char* page : {"Help.html", "About.html"})
        EXPECT_NE(slurp(bundleDir() + "/" + page).find("Togglepane"), std::string::npos) << page;
    plist::Dict info = dictAt(bundleDir() + "/Info.plist");
    EXPECT_EQ(stringAt(info, "CFBundleIdentifier"), "com.marlowe.togglepane");
    EXPECT_EQ(stringAt(info, "CFBundleDisplayName"), "Togglepane");
    EXPECT_TRUE(fs::exists(dev("/var/www/moreinfo/TogglepaneCL.php")));
}

}  // namespace
