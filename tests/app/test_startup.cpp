// Start-up order and log lines, the hosts-block alert and repair, the exit sequence, and the home menu.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "app_fixture.h"
#include "options/icon_switch_cell.h"
#include "recording_services.h"
#include "shell/start_view.h"
#include "shell/start_view_controller.h"

namespace {

using Lines = std::vector<std::string>;

// The log lines of a normal start, in order. Some carry their own line end and some do not, and
// the comparison is exact.
const Lines kRunningStart = {"Togglepane: could not open Activator.dylib",
                             "Togglepane: no need to respring",
                             "Togglepane: Checking ad block",
                             "Making spacerview\n",
                             "Spacerview released\n",
                             "Togglepane: allocating startview",
                             "fixing /var/mobile/Documents\n",
                             "Finished applicationDidFinishLaunching\n"};

// The marker is written at start and removed by an orderly exit. Finding it at start means the
// last run did not finish.
constexpr const char* kMarker = "/var/mobile/Library/Togglepane/LaunchMore";

// A first start writes the defaults: Theme "Default" and FirstOpen "2".
TEST_F(AppTest, FirstStartWritesDefaultsAndTheRunMarker) {
    launch();
    EXPECT_EQ(logs, kRunningStart);
    EXPECT_EQ(pref("Theme"), "Default");
    EXPECT_EQ(pref("FirstOpen"), "2");
    EXPECT_TRUE(root.exists(kMarker));
    // SIGUSR1 no longer ends the process.
    EXPECT_EQ(::raise(SIGUSR1), 0);
    ASSERT_NE(app->navController(), nullptr);
    EXPECT_EQ(app->navController()->topViewController()->title(), "Togglepane");
    // The banner's backdrop takes the bottom 55 points; the stack sits between status bar and banner.
    EXPECT_EQ(app->navController()->view()->frame(), (ui::Rect{0, 20, 320, 480 - 75}));
}

// "02" reads as the integer 2, so the defaults are not written: Theme stays Cobalt and "02" stays
// as stored. With "3", the defaults are written again.
TEST_F(AppTest, FirstOpenReadsAsAnIntegerBeforeDefaultsAreWrittenAgain) {
    root.setPreferences("<key>FirstOpen</key><string>02</string><key>Theme</key><string>Cobalt</string>");
    launch();
    EXPECT_EQ(pref("Theme"), "Cobalt");
    EXPECT_EQ(pref("FirstOpen"), "02");

    // The shared application is cleared before another one is installed.
    ui::Application::setShared(nullptr);
    root.setPreferences("<key>FirstOpen</key><string>3</string><key>Theme</key><string>Cobalt</string>");
    // Synchronizing makes the preferences pick up the file written above. Its result is
    // deliberately ignored.
    foundation::ignore(prefs().synchronize());  // as another writer's change is picked up
    app = togglepane::TogglepaneApp::install();
    launch();
    EXPECT_EQ(pref("Theme"), "Default");
    EXPECT_EQ(pref("FirstOpen"), "2");
}

// A marker left by an unfinished run is logged and purges the cached ad files. The admob folder
// stays, with mode 0777, and the marker is written anew.
TEST_F(AppTest, MarkerFromAnUnfinishedRunPurgesTheAdCache) {
    root.write(kMarker, "");
    root.write("/var/mobile/Documents/admob/cached-ad.html", "old");
    launch();
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Detecting Togglepane more app crashed last run\n"),
              logs.end());
    EXPECT_FALSE(root.exists("/var/mobile/Documents/admob/cached-ad.html"));
    struct stat st {};
    ASSERT_EQ(::stat(root.real("/var/mobile/Documents/admob").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u);
    EXPECT_TRUE(root.exists(kMarker));
}

// A blocked start has no navigation stack, writes no marker and no preferences, and still logs its
// last start line. Pressing NO, button 1, exits with status 0.
TEST_F(AppTest, BlockedStartAsksAndNoLeavesEverythingAlone) {
    const std::string hosts = "127.0.0.1 localhost\n0.0.0.0 r.admob.com\n";
    root.write("/etc/hosts", hosts);
    launch();
    EXPECT_TRUE(app->blocked());
    EXPECT_EQ(app->navController(), nullptr);
    EXPECT_NE(std::find(logs.begin(), logs.end(), "Togglepane: hosts has a block"), logs.end());
    EXPECT_EQ(logs.back(), "Finished applicationDidFinishLaunching\n");
    EXPECT_FALSE(root.exists(kMarker));
    EXPECT_FALSE(root.exists("/var/mobile/Library/Preferences/com.marlowe.togglepane.plist"));
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "Permissions Error");
    EXPECT_EQ(shown[0]->buttonTitles(), (Lines{"YES, Fix Me", "NO"}));
    EXPECT_TRUE(shown[0]->userPressButton(1).ok());
    settle();
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(root.read("/etc/hosts"), hosts);
}

// Lines naming any checked host are removed. These include the one past 140 characters, the
// commented one, and the one naming the server's host. The localhost and printer lines stay.
TEST_F(AppTest, FixMeRemovesEveryBlockingLineAndTheNextStartRuns) {
    const std::string longLine = "0.0.0.0 " + std::string(140, 'z') + " data.mobclix.com extra words\n";
    root.write("/etc/hosts",
               "127.0.0.1 localhost\n0.0.0.0 r.admob.com\n" + longLine +
                   "# ads.mp.mydas.mobi commented\n0.0.0.0 www.marlowe-apps.net\n10.1.1.1 printer\n");
    launch();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(alerts()[0]->userPressButton(0).ok());
    settle();
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(root.read("/etc/hosts"), "127.0.0.1 localhost\n10.1.1.1 printer\n");
    EXPECT_FALSE(root.exists("/etc/hosts.tgp"));

    // The first run's alert is cleared before the application is installed again.
    ui::Alert::dismissAll();
    ui::Application::setShared(nullptr);
    app = togglepane::TogglepaneApp::install();
    launch();
    EXPECT_FALSE(app->blocked());
    EXPECT_NE(app->navController(), nullptr);
}

// Only the respring flag logs a line. Setting the icon-reload flag logs nothing.
TEST_F(AppTest, SetNeedsRespringLogsItsLine) {
    launch();
    logs.clear();
    app->setNeedsRespring();
    app->setNeedsIconReload();
    EXPECT_EQ(logs, (Lines{"UIApplications etting NeedsRespring to yes\n"}));
}

// The fixture counts posts of the hidden-icons notification. Each test starts from a launched
// application.
class ExitTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        foundation::NotificationCenter::darwin().addObserver("com.libhide.hiddeniconschanged",
                                                             [this](const std::string&) { ++iconPosts; });
        launch();
    }
    void terminate() {
        app->terminateWithSuccess();
        // A notification this process posts to its own observers waits on the run loop as a posted task.
        foundation::RunLoop::main().runUntilIdle();
    }
    int iconPosts = 0;
};

// With both flags set, only the respring tool runs and no icon notification is posted. The chown
// runs twice before it, and the marker is gone.
TEST_F(ExitTest, BothFlagsRunOnlyTheRespringTool) {
    app->setNeedsIconReload();
    app->setNeedsRespring();
    terminate();
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(root.commandLog(),
              "uid 0\nchown -R mobile:mobile /var/mobile/Documents\n"
              "uid 0\nchown -R mobile:mobile /var/mobile/Documents\n/usr/bin/respring\nrespring\n");
    EXPECT_EQ(iconPosts, 0);
    EXPECT_FALSE(root.exists(kMarker));
}

// Setting the flag twice still posts once.
TEST_F(ExitTest, IconFlagAlonePostsTheNotificationOnce) {
    app->setNeedsIconReload();
    app->setNeedsIconReload();
    terminate();
    EXPECT_EQ(iconPosts, 1);
    EXPECT_EQ(root.commandLog().find("respring"), std::string::npos);
}

// With neither flag set, exit runs only the two chown commands and removes the marker.
TEST_F(ExitTest, NeitherFlagOnlyTidiesUp) {
    terminate();
    EXPECT_EQ(iconPosts, 0);
    EXPECT_EQ(root.commandLog(),
              "uid 0\nchown -R mobile:mobile /var/mobile/Documents\n"
              "uid 0\nchown -R mobile:mobile /var/mobile/Documents\n");
    EXPECT_FALSE(root.exists(kMarker));
}

// The home menu, driven as the front ends drive it.
class MenuTest : public AppTest {
  protected:
    // Home-menu tests run as version 5.1.1 unless a subclass passes another version.
    explicit MenuTest(const std::string& version = "5.1.1") : AppTest(version) {}
    void SetUp() override {
        AppTest::SetUp();
        launch();
        ASSERT_NE(app->navController(), nullptr);
        menu = std::dynamic_pointer_cast<togglepane::StartView>(
            app->navController()->topViewController()->view());
        ASSERT_NE(menu, nullptr);
        // Laying out first makes the visible rows' cells exist before a test reads them.
        menu->table().layoutIfNeeded();
    }
    // Rows off screen have no cell, so each helper scrolls the row into view and lays out first.
    // "(none)" stands for a row that still has no cell.
    std::string labelAt(int section, int row) {
        menu->table().scrollToRowAtIndexPath({section, row}, false);
        menu->table().layoutIfNeeded();
        auto cell = menu->table().cellForRowAtIndexPath({section, row});
        return cell ? cell->text() : "(none)";
    }
    // Returns an empty string when the tap succeeds, and the error's message otherwise.
    std::string tap(int section, int row) {
        menu->table().scrollToRowAtIndexPath({section, row}, false);
        menu->table().layoutIfNeeded();
        auto result = menu->table().userTapRow({section, row});
        settle();
        return result ? std::string() : result.error().message();
    }
    std::string top() { return app->navController()->topViewController()->title(); }
    std::shared_ptr<togglepane::StartView> menu;
};

// By default, row 2.2 reads "Using Window Toggles". Each tapped row must open the screen with the
// listed title and leave no row selected, and the stack is then popped back to the menu.
TEST_F(MenuTest, SectionsRowsAndScreensOpened) {
    auto& table = menu->table();
    EXPECT_EQ(table.numberOfSections(), 4);
    const std::vector<int> counts = {3, 5, 5, 4};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(table.numberOfRowsInSection(s), counts[s]);
    EXPECT_EQ(labelAt(2, 2), "Using Window Toggles");
    struct Expect {
        int s, r;
        const char* title;
    };
    for (Expect e : {Expect{0, 1, "TGP Options"},
                     {0, 2, "Changes"},
                     {1, 1, "Set Toggles"},
                     {1, 3, "Themes"},
                     {1, 4, "Dock Apps"},
                     {2, 2, "Notification Options"},
                     {2, 3, "Themes"},
                     {2, 4, "Notification Options"},
                     {3, 0, "Off Hides"},
                     {3, 1, "MobileSubstrate"},
                     {3, 2, "SYS Options"},
                     {3, 3, "Folders"}}) {
        EXPECT_EQ(tap(e.s, e.r), "");
        EXPECT_EQ(top(), e.title) << e.s << "." << e.r;
        EXPECT_FALSE(table.indexPathForSelectedRow().has_value()) << "row stays selected";
        app->navController()->popToRootViewController(false);
        settle();
    }
}

// Turning Separate List on stores "1", asks for a respring and relabels row 2.2 at once. The
// relabelled row opens Set Toggles.
TEST_F(MenuTest, SeparateListRelabelsRowTwoTwoAtOnce) {
    labelAt(2, 1);
    auto cell =
        std::dynamic_pointer_cast<togglepane::IconSwitchCell>(menu->table().cellForRowAtIndexPath({2, 1}));
    ASSERT_NE(cell, nullptr);
    cell->switchControl().userSetOn(true);
    settle();
    EXPECT_EQ(pref("SeparateNotificationToggles"), "1");
    EXPECT_TRUE(app->needsRespring());
    EXPECT_EQ(labelAt(2, 2), "Set Notification Toggles");
    tap(2, 2);
    EXPECT_EQ(top(), "Set Toggles");
}

// Without Activator, row 1.2 only logs, and tapping the switch row 0.0 opens nothing and leaves no
// selection.
TEST_F(MenuTest, SwitchRowsAndActivatorWithoutLibraryOnlyDeselect) {
    logs.clear();
    tap(1, 2);
    EXPECT_EQ(top(), "Togglepane");
    EXPECT_EQ(logs, (Lines{"Togglepane: could not get activator LAListenerSettingsViewController class"}));
    tap(0, 0);
    EXPECT_EQ(top(), "Togglepane");
    EXPECT_FALSE(menu->table().indexPathForSelectedRow().has_value());
}

TEST_F(MenuTest, AboutAndHelpButtons) {
    auto& item = app->navController()->topViewController()->navigationItem();
    ASSERT_TRUE(item.leftBarButton() && item.rightBarButton());
    EXPECT_EQ(item.leftBarButton()->title(), "About");
    EXPECT_EQ(item.leftBarButton()->style(), ui::BarButtonStyle::Bordered);
    item.leftBarButton()->tap();
    EXPECT_EQ(top(), "About");
    app->navController()->popToRootViewController(false);
    item.rightBarButton()->tap();
    EXPECT_EQ(top(), "Help");
}

class OldSystemMenuTest : public MenuTest {
  protected:
    OldSystemMenuTest() : MenuTest("4.3.3") {}
};

// Before version 5 the notification section is empty, and System Wide Options begins with Hide
// Icons.
TEST_F(OldSystemMenuTest, NotificationSectionIsEmptyBeforeFive) {
    auto& table = menu->table();
    EXPECT_EQ(table.numberOfRowsInSection(2), 0);
    EXPECT_EQ(table.numberOfRowsInSection(3), 4);
    EXPECT_EQ(labelAt(3, 0), "Hide Icons");
}

// The menu's own rows and the screens it opens ask the services the menu was given, not the application.
TEST_F(AppTest, TheMenuHandsItsServicesToItsRowsAndScreens) {
    // The menu is built with recording services and no application flags. Hiding the icon records
    // only the alert, since no library is installed.
    app_test::RecordingServices services;
    auto controller = togglepane::StartViewController::create(services);
    auto navigation = ui::NavigationController::create(controller);
    auto view = std::dynamic_pointer_cast<togglepane::StartView>(controller->view());
    ASSERT_NE(view, nullptr);
    view->table().layoutIfNeeded();

    auto showIcon =
        std::dynamic_pointer_cast<togglepane::IconSwitchCell>(view->table().cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(showIcon, nullptr);
    showIcon->switchControl().userSetOn(false);
    EXPECT_EQ(services.take(),
              (app_test::Requests{
                  "Hiding Icon: You can still launch the more app from springboard in spotlight search"}));

    // Opening Dock Apps records its one-time alert through the menu's services, so the application
    // shows no alert.
    ASSERT_TRUE(view->table().userTapRow({1, 4}).ok());
    EXPECT_EQ(navigation->topViewController()->title(), "Dock Apps");
    EXPECT_EQ(services.take(),
              (app_test::Requests{"Dock Apps: Adding apps to the dock no longer hides them. To "
                                  "hide them use the hidden icons section. (This alert will "
                                  "not be shown again)"}));
    settle();
    EXPECT_TRUE(alerts().empty());
}

}  // namespace
