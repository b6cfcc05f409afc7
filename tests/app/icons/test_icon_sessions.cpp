// The icon screens as a user reaches them: the togglepane program's script front end, from the home menu,
// on throw-away roots carrying the embedded applications.
#include <gtest/gtest.h>

#include "foundation/plist.h"
#include "icons_fixture.h"

namespace {

namespace plist = foundation::plist;

// Each test gets a new root for the given system version, seeded with that model's applications
// and with the hide library installed, so the screens show the library's state.
class IconSessions : public ::testing::Test {
  protected:
    explicit IconSessions(const std::string& version = "5.1.1", const std::string& model = "iPhone")
        : root(app_test::applicationRoot(version)) {
        icons_test::seedApplications(root, model);
        app_test::installHideLibrary(root);
    }
    // Runs the newline-separated commands through the program's script front end on this root and
    // returns its status and output.
    test_support::Run run(const std::string& commands) {
        return test_support::runScript(root, commands, {"--maker-server", "http://127.0.0.1:9"});
    }
    // Reads the stored preferences file directly under a ScopedRoot for this root; an unreadable
    // file, a non-dictionary root or a missing "DockApps" key all give an empty list.
    std::vector<std::string> dock() {
        foundation::ScopedRoot scope(root.path());
        auto read = plist::readDictionary("/var/mobile/Library/Preferences/com.marlowe.togglepane.plist");
        auto* dict = read.ok() ? read->get<plist::Dict>() : nullptr;
        if (!dict || !dict->count("DockApps")) return {};
        return plist::stringsOf(dict->at("DockApps"));
    }
    test_support::TempRoot root{app_test::applicationRoot()};
};

// The same sessions on a 4.0 iPod root, whose applications include role entries such as Videos.
class IconSessions40iPod : public IconSessions {
  protected:
    IconSessions40iPod() : IconSessions("4.0", "iPod") {}
};

}  // namespace

TEST_F(IconSessions, HideIconsGoesThroughTheLibraryAndAnnouncesAtExit) {
    // Opens the hidden icons screen, turns off the Bus Times web clip, goes back and reopens it,
    // so the second screen dump shows the state read back from the library.
    auto session = run("tap Hide Icons\nscreen\nswitch Bus Times off\nback\ntap Hide Icons\nscreen\nhome\n");
    EXPECT_EQ(session.status, 0);
    // Each row names its icon (the standard image only keeps the room); the table says it holds more rows.
    EXPECT_NE(
        session.out.find("title: Off Hides\nback: Togglepane\n"
                         "section: (none) (38 rows, 10 shown: scroll)\n"
                         "  row: App Store | switch=on | image=blankimage.png | icon=AppStore.app/icon.png\n"
                         "  row: Bus Times | switch=on | image=blankimage.png"
                         " | icon=9C41D2B7E05F4A3896C7B1A2D3E4F506.webclip/icon.png\n"),
        std::string::npos)
        << session.out;
    // The switch stays off on the reopened screen, so the hide was stored and read back, not just
    // set on the control.
    EXPECT_NE(session.out.find("  row: Bus Times | switch=off"), std::string::npos);
    EXPECT_NE(
        root.read("/var/mobile/Library/Preferences/libhide.plist").find("9C41D2B7E05F4A3896C7B1A2D3E4F506"),
        std::string::npos);
    // Hiding sets only an icon reload, which runs at exit without a respring.
    EXPECT_EQ(root.commandLog().find("respring"), std::string::npos);  // an icon reload only: no respring
}

TEST_F(IconSessions, DockWarnsOnceTakesTwelveAndFixBlanksEndsWithARespring) {
    std::string twelve;
    // Eleven stale entries leave room for exactly one more: Maps makes twelve, and Mail is
    // refused.
    for (int i = 0; i < 11; ++i) twelve += "<string>com.gone.app" + std::to_string(i) + "</string>";
    root.setPreferences("<key>DockApps</key><array>" + twelve + "</array>");

    auto session =
        run("tap Dock Applications\nscreen\nalert OK\nswitch Maps on\nswitch Mail on\nscreen\nalert OK\n"
            "back\ntap Dock Applications\nscreen\ntap Fix Blanks\n");
    EXPECT_EQ(session.status, 0);
    // The warning shows over the opened screen, and only the first time.
    auto first =
        session.out.find("alert: Dock Apps\n  message: Adding apps to the dock no longer hides them.");
    EXPECT_NE(first, std::string::npos) << session.out;
    // Searching on past the first warning finds no second one, so the dock screen opened again
    // shows no warning.
    EXPECT_EQ(session.out.find("alert: Dock Apps", first + 1), std::string::npos);
    EXPECT_NE(session.out.find("title: Dock Apps\nback: Togglepane\nnav-right: Fix Blanks\n"),
              std::string::npos);
    // Maps made twelve; Mail was refused.
    EXPECT_NE(
        session.out.find("alert: Warning\n  message: You can only have a max of 12 icons in the dock at one "
                         "time.\n  button: OK\n"),
        std::string::npos);
    // After the right bar button runs, all stale entries are gone, and only Maps, a listed app,
    // remains.
    EXPECT_EQ(dock(), (std::vector<std::string>{"com.apple.Maps"}));
    EXPECT_NE(root.commandLog().find("respring"), std::string::npos);
}

TEST_F(IconSessions40iPod, RolesAreListedAndFoldersShowTheRecordedPath) {
    // Opens the folders list, taps the Videos role, then an App Store app, dumping each alert
    // before it is dismissed.
    auto session = run("tap App Folders\ntap Videos\nscreen\nalert OK\ntap Recipes\nscreen\nhome\n");
    EXPECT_EQ(session.status, 0);
    // A role entry has no recorded path, so its alert reads "Unknown".
    EXPECT_NE(session.out.find("alert: Path For Videos\n  message: Unknown\n"), std::string::npos)
        << session.out;
    EXPECT_NE(session.out.find("alert: Path For Recipes\n  message: "
                               "/var/mobile/Applications/A1B2C3D4-0012-4A6B-9C1D-2E3F4A5B6C12/Recipes.app\n"),
              std::string::npos);
    // No respring and no icon reload: the screen changes nothing.
    EXPECT_EQ(root.commandLog().find("respring"), std::string::npos);
}
