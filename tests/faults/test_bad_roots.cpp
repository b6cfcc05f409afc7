// Device roots that are not what the system expects: read-only, missing its folders, or holding hostile
// names (spaces, quotes, line ends, bytes that are not UTF-8, shell syntax, 255-byte names, links leading
// out) in every folder the system lists. Nothing may crash, nothing outside the root may change, and no
// name may run as shell text.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "faults.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/web_clip.h"
#include "icons/application_list.h"
#include "requests.h"
#include "respring.h"
#include "substrate/substrate_listing.h"
#include "support/run.h"
#include "support/temp_root.h"
#include "themes/theme_files.h"
#include "toggles/toggle_store.h"

namespace fs = std::filesystem;
namespace plist = foundation::plist;

namespace {

// Every screen the home menu leads to, and back; answers that a row is missing are fine.
const char* kTour =
    "screen\n"
    "tap Togglepane Options\nscreen\nback\n"
    "tap Changes\nback\n"
    "tap Set Window Toggles\nscreen\nback\n"
    "tap Activation Methods\nback\n"
    "tap Dropdown Window Theme\nscreen\nback\n"
    "tap Dock Applications\nalert OK\nscreen\nback\n"
    "tap Hide Icons\nscreen\nback\n"
    "tap Mobile Substrate Addons\nscreen\nback\n"
    "tap System Options\nscreen\nback\n"
    "tap App Folders\nscreen\nback\n"
    "tap About\nback\n"
    "tap Help\nback\n"
    "home\n";

// A root laid out like the embedded default one, with the application's bundle and the stand-in commands.
void layDefaultRoot(const test_support::TempRoot& root) {
    fs::copy(fs::path(test_support::sourceDir()) / "device", root.path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::create_directories(root.real("/Applications/Togglepane.app"));
    fs::copy(fs::path(test_support::sourceDir()) / "app/bundle", root.real("/Applications/Togglepane.app"),
             fs::copy_options::recursive);
    for (const char* command : {"chown", "killall", "uicache", "launchctl", "ifconfig", "edge"})
        root.installStandIn(command);
    for (const char* dir : {"/tmp", "/var/log", "/var/run", "/var/mobile/Documents"})
        fs::create_directories(root.real(dir));
}

using ProgramRun = test_support::Run;

// Runs the togglepane program on the root with `script` on its input, from `workingDir`, optionally as the
// unprivileged user "nobody" (uid and gid 65534).
ProgramRun runProgram(const std::string& root, const std::string& script, const std::string& workingDir,
                      bool asNobody) {
    test_support::RunOptions options;
    options.input = script;
    options.errorsToOutput = true;
    options.workingDirectory = workingDir;
    options.asNobody = asNobody;
    return test_support::run({test_support::applicationProgram(), "--root", root, "--script", "--verbose"},
                             options);
}

std::vector<std::string> hostileNames() {
    return {
        "with space",
        "quote'single",
        "quote\"double",
        "new\nline",
        "\xff\xfe\x80 not utf-8",
        "$(touch pwned-dollar)",
        "`touch pwned-backtick`",
        "x; touch pwned-semicolon",
        "-rf",
        "*",
        "back\\slash",
        "%2e%2e",
        std::string(200, 'L'),  // with the longest suffix (".webclip", ".dylib") still under 255 bytes
    };
}

std::string nameOfLength(std::size_t length, const std::string& suffix) {
    return std::string(length - suffix.size(), 'N') + suffix;
}

}  // namespace

TEST(BadRoots, ReadOnlyRootChangesNothingAndCrashesNothing) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    layDefaultRoot(root);
    root.write("/System/Library/CoreServices/SystemVersion.plist",
               plist::serialize(plist::Dict{{"ProductVersion", "3.1.3"}}, plist::Format::Xml));
    const bool privileged = ::geteuid() == 0;
    // As root, the unprivileged user cannot write a root-owned tree; otherwise take the write bits away.
    if (!privileged) {
        for (auto& entry : fs::recursive_directory_iterator(root.path()))
            fs::permissions(
                entry.path(),
                fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
                fs::perm_options::replace | fs::perm_options::nofollow);
    }
    const auto before = test_support::fingerprint(root.top());

    ProgramRun run = runProgram(root.path(), kTour, "/", privileged);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("title: Togglepane"), std::string::npos) << run.out;

    // The cache step of respring (below 4.0) fails to write and leaves the cache as it was.
    pid_t child = ::fork();
    if (child == 0) {
        if (privileged && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
        RebuildCache();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const auto after = test_support::fingerprint(root.top());
    std::vector<std::string> changed;
    for (const auto& [path, print] : after)
        if (before.count(path) == 0 || before.at(path) != print) changed.push_back(path);
    for (const auto& [path, print] : before)
        if (after.count(path) == 0) changed.push_back(path + " (gone)");
    EXPECT_TRUE(changed.empty()) << "changed: " << changed.front();
    if (!privileged) {
        for (auto& entry : fs::recursive_directory_iterator(root.path()))
            fs::permissions(entry.path(), fs::perms::owner_write,
                            fs::perm_options::add | fs::perm_options::nofollow);
    }
}

// Links planted where the ad libraries' folders and files go, leading out of the root by absolute host path
// and by ".." (the application's start-up makes these world-writable, its exit chmods them again): on a
// device they would name the device's own files, so here they lead into the root or nowhere, never out.
TEST(BadRoots, LinksWhereTheAdFilesGoNeverLeadOutOfTheRoot) {
    for (bool documentsIsALink : {false, true}) {
        SCOPED_TRACE(documentsIsALink ? "Documents is a link" : "its files are links");
        test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
        layDefaultRoot(root);
        const std::string outside = root.outside();
        std::ofstream(outside + "/mobclix.db") << "someone's database";
        fs::permissions(outside + "/mobclix.db", fs::perms(0600));
        fs::create_directories(outside + "/cache");
        fs::permissions(outside + "/cache", fs::perms(0700));
        const std::string documents = "/var/mobile/Documents";
        const std::string caches = "/var/mobile/Library/Caches";
        fs::create_directories(root.real(caches));
        if (documentsIsALink) {
            fs::remove_all(root.real(documents));
            fs::create_directory_symlink(outside, root.real(documents));
        } else {
            fs::create_symlink(outside + "/mobclix.db", root.real(documents + "/mobclix.db"));
            fs::create_directory_symlink(outside + "/cache", root.real(caches + "/com.admob.cache"));
            fs::create_directory_symlink("../../../../../outside/cache",
                                         root.real(caches + "/com.google.ads"));
        }
        // The tests mean something only where the host itself would follow the links out.
        ASSERT_TRUE(fs::exists(root.real(documents + "/mobclix.db")));
        const auto before = root.outsidePrint();

        ProgramRun run = runProgram(root.path(), "screen\nhome\n", outside, false);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(root.outsidePrint(), before);
        EXPECT_FALSE(fs::exists(outside + "/admob"));
        EXPECT_EQ(fs::status(outside + "/mobclix.db").permissions(), fs::perms(0600));
        EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0755));
    }
}

TEST(BadRoots, MissingFoldersAreEmptyLists) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    const auto outside = root.outsidePrint();
    auto toggles = togglepane::toggles::installedToggles();
    EXPECT_TRUE(!toggles && toggles.error().code == foundation::ErrorCode::NotFound);
    EXPECT_TRUE(togglepane::themes::listThemes().empty());
    EXPECT_TRUE(togglepane::substrate::listAddOns().empty());
    EXPECT_TRUE(foundation::WebClip::webClips().empty());
    (void)togglepane::buildApplicationList();
    RebuildCache();
    GenericCommand("absent");

    ProgramRun run = runProgram(root.path(), kTour, root.outside(), false);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(root.outsidePrint(), outside);
}

TEST(BadRoots, HostileNamesInEveryListedFolder) {
    test_support::TempRoot root(test_support::RootOptions().exportedToo().besideOutside());
    layDefaultRoot(root);
    root.write("/System/Library/CoreServices/SystemVersion.plist",
               plist::serialize(plist::Dict{{"ProductVersion", "3.1.3"}}, plist::Format::Xml));
    const std::string toggles = "/var/mobile/Library/Togglepane/Toggles";
    const std::string themes = "/var/mobile/Library/Togglepane/Themes";
    const std::string commands = "/var/mobile/Library/Togglepane/Commands";
    const std::string addOns = "/Library/MobileSubstrate/DynamicLibraries";
    const std::string clips = "/var/mobile/Library/WebClips";
    for (const std::string& name : hostileNames()) {
        fs::create_directories(root.real(toggles + "/" + name));
        fs::create_directories(root.real(themes + "/" + name));
        root.write(commands + "/" + name, "#!/bin/sh\necho ran >> \"$TOGGLEPANE_ROOT/var/log/ran.log\"\n");
        fs::permissions(root.real(commands + "/" + name), fs::perms::owner_all, fs::perm_options::add);
        root.write(addOns + "/" + name + ".dylib", "not really a library");
        root.write(addOns + "/" + name + ".plist", "{ Filter = { Bundles = (com.apple.springboard); }; }");
        root.write(clips + "/" + name + ".webclip/Info.plist",
                   plist::serialize(plist::Dict{{"Title", name}, {"URL", "http://example.invalid/"}},
                                    plist::Format::Xml));
        root.write("/Applications/" + name + ".app/Info.plist",
                   plist::serialize(plist::Dict{{"CFBundleIdentifier", "com.hostile." + name},
                                                {"CFBundleDisplayName", name}},
                                    plist::Format::Xml));
    }
    // Names of exactly 255 bytes, and links that lead out of the root.
    fs::create_directories(root.real(toggles + "/" + nameOfLength(255, "")));
    fs::create_directories(root.real(themes + "/" + nameOfLength(255, "")));
    root.write(addOns + "/" + nameOfLength(255, ".dylib"), "x");
    root.write("/Applications/" + nameOfLength(255, ".app") + "/Info.plist",
               plist::serialize(plist::Dict{{"CFBundleIdentifier", "com.hostile.long"}}, plist::Format::Xml));
    for (const std::string& folder : {toggles, themes, commands, addOns, clips, std::string("/Applications")})
        fs::create_directory_symlink(root.outside(), root.real(folder + "/escape"));
    fs::create_directory_symlink(root.outside(), root.real(addOns + "/escape.dylib"));
    fs::create_directory_symlink(root.outside(), root.real(clips + "/escape.webclip"));
    fs::create_directory_symlink(root.outside(), root.real("/Applications/escape.app"));
    const auto outside = root.outsidePrint();

    // What each listing gives may differ in order, but every hostile entry is listed and none breaks a list.
    auto installed = togglepane::toggles::installedToggles();
    ASSERT_TRUE(installed) << installed.error().message();
    const std::vector<std::string>& listed = *installed;
    for (const std::string& name : hostileNames())
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
    for (const std::string& name : togglepane::themes::listThemes())
        (void)togglepane::themes::missingImages(name);
    for (const auto& clip : foundation::WebClip::webClips()) (void)clip.title();
    for (const std::string& id : togglepane::buildApplicationList()) {
        (void)togglepane::displayNameForIdentifier(id);
        (void)togglepane::iconPathForIdentifier(id);
    }
    // Add-ons switch off and on again by renames inside their folder; the 255-byte one cannot take the
    // longer ".disabled" name and stays as it was.
    for (const auto& addOn : togglepane::substrate::listAddOns()) {
        if (togglepane::substrate::setAddOnState(addOn.name, !addOn.on)) {
            EXPECT_TRUE(togglepane::substrate::setAddOnState(addOn.name, addOn.on)) << addOn.name;
        }
    }
    EXPECT_TRUE(fs::exists(root.real(addOns + "/" + nameOfLength(255, ".dylib"))));
    // Each command file runs as itself, once: no name is read as shell text.
    for (const std::string& name : hostileNames()) GenericCommand(name);
    GenericCommand("escape");
    std::string ran = root.read("/var/log/ran.log");
    EXPECT_EQ(std::count(ran.begin(), ran.end(), '\n'), static_cast<long>(hostileNames().size()));
    // respring's rebuild takes every bundle that has an identifier, whatever its name.
    RebuildCache();
    auto cache = plist::readDictionary("/var/mobile/Library/Caches/com.apple.mobile.installation.plist");
    ASSERT_TRUE(cache.ok());
    const auto* system = cache->get<plist::Dict>()->at("System").get<plist::Dict>();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->count("com.hostile.new\nline"), 1u);
    EXPECT_EQ(system->count("com.hostile.long"), 1u);

    ProgramRun run = runProgram(root.path(), kTour, root.outside(), false);
    EXPECT_EQ(run.status, 0) << run.out;

    EXPECT_EQ(root.outsidePrint(), outside);
    for (const auto& entry : fs::recursive_directory_iterator(root.top()))
        EXPECT_EQ(entry.path().filename().string().rfind("pwned", 0), std::string::npos) << entry.path();
}
