// The togglepane program driven through its script front end, as a user at a terminal (or the browser page,
// which goes through the same dispatcher) drives it.
#include <gtest/gtest.h>

#include "app_files.h"

namespace {

// The text that "screen" prints for the home menu. Sections whose rows are off screen show only
// counts, such as "5 rows, 0 shown". The tests compare it as a prefix of the output.
const char* const kHomeMenu = R"(title: Togglepane
back: (none)
nav-left: About
nav-right: Help
section: Togglepane Setup
  row: Show Icon | switch=on | image=ShowIcon.png
  row: Togglepane Options | accessory=disclosure | image=TGPOpts.png
  row: Changes | accessory=disclosure | image=Changes.png
section: Dropdown Window
  row: Disable Window | switch=off | image=ShowWindow.png
  row: Set Window Toggles | image=Toggles.png
  row: Activation Methods | image=activator.png
  row: Dropdown Window Theme | image=Themes.png
  row: Dock Applications | image=Apps.png
section: iOS 5+ Notification (5 rows, 0 shown: scroll)
section: System Wide Options (4 rows, 0 shown: scroll)
view: Ad banner: no ad (black)
end
)";

// Opens the activator screen, taps its listener row and goes back. It then switches Disable Window
// on, answers that alert with OK, and ends with home.
TEST(SessionTest, HomeMenuActivatorAndOrderlyExit) {
    test_support::TempRoot root{app_test::applicationRoot()};
    // With the Activator library installed, the row opens a screen instead of only logging.
    app_test::installActivator(root);
    app_test::installHideLibrary(root);
    // The installation cache names the listener's application, whose display name the screen shows.
    const std::string cache = "/var/mobile/Library/Caches/com.apple.mobile.installation.plist";
    // The installation cache is copied from the source tree's device folder.
    root.copyIn(test_support::sourceDir() + "/device" + cache, cache);
    auto run = test_support::runScript(root,
                                       "screen\n"
                                       "tap Activation Methods\n"
                                       "screen\n"
                                       "tap Status Bar: Swipe Down\n"
                                       "back\n"
                                       "switch Disable Window on\n"
                                       "alert OK\n"
                                       "home\n");
    EXPECT_EQ(run.status, 0);
    // The expected activator screen, with its back button naming the home menu.
    const std::string activator = R"(title: Everywhere Launch
back: Togglepane
section: Activate Togglepane by
  row: Status Bar: Swipe Down
)";
    // The first command is "screen", so the output starts directly with the home menu.
    EXPECT_EQ(run.out.substr(0, std::string(kHomeMenu).size()), kHomeMenu);
    EXPECT_NE(run.out.find(activator), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("could not open Activator.dylib"), std::string::npos) << run.err;
    // Activator keeps its own assignment; the switch asked for a respring, which ran at exit.
    EXPECT_NE(root.read("/var/mobile/Library/Preferences/libactivator.plist").find("com.marlowe.togglepane"),
              std::string::npos);
    // "home" ends the run in order: the pending respring runs and the run marker is removed.
    EXPECT_NE(root.commandLog().find("respring\n"), std::string::npos) << root.commandLog();
    EXPECT_FALSE(root.exists("/var/mobile/Library/Togglepane/LaunchMore"));
}

// The tap prints "ok" and stays on the home menu, so the following screen begins with the home
// title.
TEST(SessionTest, WithoutActivatorTheRowOnlyLogs) {
    test_support::TempRoot root{app_test::applicationRoot()};
    auto run = test_support::runScript(root, "tap Activation Methods\nscreen\n");
    EXPECT_NE(run.err.find("Togglepane: could not open Activator.dylib\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Togglepane: could not get activator LAListenerSettingsViewController class\n"),
              std::string::npos);
    EXPECT_EQ(run.out.substr(0, std::string("ok\ntitle: Togglepane\n").size()), "ok\ntitle: Togglepane\n");
}

// When the hosts file names an ad host, the first screen is only the alert. Answering "NO" exits
// with status 0, so the second "screen" never prints. The hosts file is left as it was.
TEST(SessionTest, BlockedStartShowsOnlyTheAlertAndNoEndsIt) {
    test_support::TempRoot root{app_test::applicationRoot()};
    const std::string hosts = "127.0.0.1 localhost\n0.0.0.0 r.admob.com\n";
    root.write("/etc/hosts", hosts);
    auto run = test_support::runScript(root, "screen\nalert NO\nscreen\n");
    EXPECT_EQ(run.status, 0);
    // "NO" ends the application: its answer comes first, and nothing after it runs.
    EXPECT_EQ(
        run.out,
        "title: (none)\nback: (none)\nview: Ad banner: no ad (black)\nalert: Permissions Error\n"
        "  message: An ad blocking host file is installed. The app cannot run this way. Would you like to "
        "unblock the elements we need? (The app will need to be restarted after).\n"
        "  button: YES, Fix Me\n  button: NO\nend\nok\n");
    EXPECT_EQ(root.read("/etc/hosts"), hosts);

    // "YES, Fix Me" drops the blocking line and also ends the run, so only "ok" is printed. The
    // third run then starts normally.
    run = test_support::runScript(root, "alert \"YES, Fix Me\"\nscreen\n");
    EXPECT_EQ(run.out, "ok\n");
    EXPECT_EQ(root.read("/etc/hosts"), "127.0.0.1 localhost\n");
    run = test_support::runScript(root, "screen\n");
    EXPECT_EQ(run.out.substr(0, std::string("title: Togglepane\n").size()), "title: Togglepane\n");
}

// On 4.2.1 the notification section has no rows. After scrolling, "Hide Icons" is the first row of
// System Wide Options.
TEST(SessionTest, OldSystemHidesTheNotificationRows) {
    test_support::TempRoot root{app_test::applicationRoot("4.2.1")};
    auto run = test_support::runScript(root, "scroll App Folders\nscreen\n");
    EXPECT_NE(run.out.find("section: iOS 5+ Notification\nsection: System Wide Options\n  row: Hide Icons"),
              std::string::npos)
        << run.out;
}

}  // namespace
