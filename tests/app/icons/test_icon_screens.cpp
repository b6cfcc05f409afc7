// The three icon screens in-process: rows bound from the library or the dock array, the switches' effects,
// the dock's limit and Fix Blanks, the folder alert.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/plist.h"
#include "icons/dock_apps.h"
#include "icons/dock_apps_cell.h"
#include "icons/dock_apps_controller.h"
#include "icons/folder.h"
#include "icons/folder_cell.h"
#include "icons/folder_controller.h"
#include "icons/hide_library.h"
#include "icons/icon_state_cell.h"
#include "icons/poof.h"
#include "icons/poof_controller.h"
#include "icons_fixture.h"
#include "recording_services.h"

using namespace togglepane;
using icons_test::IconsTest;
namespace plist = foundation::plist;

namespace {

constexpr const char* kRadar = "3A7F0C9E5B6D4E21A8B9C0D1E2F31415";

// The row showing `displayId`, scrolled into view.
template <class Cell>
std::shared_ptr<Cell> rowFor(AppsListView& view, const std::string& displayId) {
    // Finds the row index by the id's position in the view's apps list, so row N of section 0
    // shows apps()[N]; a missing id returns null instead of an index past the end.
    const auto& apps = view.apps();
    auto it = std::find(apps.begin(), apps.end(), displayId);
    if (it == apps.end()) return nullptr;
    ui::IndexPath path{0, int(it - apps.begin())};
    // Only about a screenful of rows is bound, so the row is scrolled in and laid out before the
    // table is asked for its cell; the cast yields null if the bound cell is not a Cell.
    view.table().scrollToRowAtIndexPath(path, false);
    view.table().layoutIfNeeded();
    return std::dynamic_pointer_cast<Cell>(view.table().cellForRowAtIndexPath(path));
}

// Casts the controller's view to the concrete screen, then runs viewWillAppear, which builds the
// list; the layout pass binds the visible rows so rowFor and row counts see them.
template <class Controller, class View>
std::shared_ptr<View> appear(const std::shared_ptr<Controller>& controller) {
    auto view = std::dynamic_pointer_cast<View>(controller->view());
    controller->viewWillAppear(false);
    view->table().layoutIfNeeded();
    return view;
}

// Adds helpers for the dock arrays, which the dock screens keep in the preferences domain under
// "DockApps" or the notification key.
class IconScreens : public IconsTest {
  protected:
    // Reads through a new Defaults object for the domain rather than prefs(), so the result is
    // what the screens stored and not a value cached in the fixture's object.
    std::vector<std::string> dock(const std::string& key = "DockApps") {
        foundation::Defaults fresh("com.marlowe.togglepane");
        return fresh.stringArray(key);
    }
    // Writes through prefs() and syncs before any screen is made, so the screen reads these
    // entries; a failed sync aborts only this helper, not the test.
    void setDock(const std::vector<std::string>& ids, const std::string& key = "DockApps") {
        prefs().setStringArray(key, ids);
        ASSERT_TRUE(prefs().synchronize());
    }
};

// Runs the same screens on a 4.0 iPod root, whose seeded applications list role identifiers such
// as the video player.
class HiddenIcons40iPod : public IconsTest {
  protected:
    HiddenIcons40iPod() : IconsTest("4.0", "iPod") {}
};

}  // namespace

TEST_F(IconScreens, HiddenIconsFollowTheLibraryAndFlagTheReload) {
    // With the library installed and Maps hidden beforehand, the Maps row must start with its
    // switch off, since on means shown.
    app_test::installHideLibrary(root);
    ASSERT_TRUE(hide::HideIconViaDisplayId("com.apple.Maps"));

    auto controller = PoofController::create(*app);
    EXPECT_EQ(controller->title(), "Off Hides");
    auto poof = appear<PoofController, Poof>(controller);
    // Null progress shows that the loading overlay is released once viewWillAppear has built the
    // list.
    EXPECT_EQ(controller->progress(), nullptr);  // the overlay is gone once the list is built
    EXPECT_EQ(poof->table().rowHeight(), 42);
    // One section whose row count equals the number of apps the view lists.
    EXPECT_EQ(poof->table().numberOfRowsInSection(0), int(poof->apps().size()));

    auto maps = rowFor<IconStateCell>(*poof, "com.apple.Maps");
    ASSERT_TRUE(maps);
    EXPECT_EQ(maps->text(), "Maps");
    EXPECT_EQ(maps->selectionStyle(), ui::CellSelectionStyle::None);
    ASSERT_TRUE(maps->iconView().image());
    EXPECT_EQ(maps->iconView().image()->devicePath(), "/Applications/Maps.app/icon.png");
    EXPECT_FALSE(maps->switchControl().isOn());

    // On, then off again: two library calls, one flag.
    maps->switchControl().userSetOn(true);
    EXPECT_FALSE(hide::IsIconHiddenDisplayId("com.apple.Maps"));
    EXPECT_TRUE(app->needsIconReload());
    maps->switchControl().userSetOn(false);
    EXPECT_TRUE(hide::IsIconHiddenDisplayId("com.apple.Maps"));
    EXPECT_FALSE(app->needsRespring());

    // Web clips go to the library by their identifier; the next visit shows the library's state.
    auto radar = rowFor<IconStateCell>(*poof, kRadar);
    ASSERT_TRUE(radar);
    EXPECT_EQ(radar->text(), "Weather Radar");
    radar->switchControl().userSetOn(false);
    EXPECT_TRUE(hide::IsIconHiddenDisplayId(kRadar));
    poof = appear<PoofController, Poof>(PoofController::create(*app));
    EXPECT_FALSE(rowFor<IconStateCell>(*poof, kRadar)->switchControl().isOn());
    EXPECT_TRUE(rowFor<IconStateCell>(*poof, "com.apple.mobilemail")->switchControl().isOn());
}

// No hide library is installed here: every row shows on, a user's change stays only on the switch,
// nothing is flagged, and a new screen shows on again.
TEST_F(IconScreens, WithoutTheLibraryEverySwitchIsOnAndNothingIsFlagged) {
    auto poof = appear<PoofController, Poof>(PoofController::create(*app));
    auto maps = rowFor<IconStateCell>(*poof, "com.apple.Maps");
    ASSERT_TRUE(maps);
    EXPECT_TRUE(maps->switchControl().isOn());
    maps->switchControl().userSetOn(false);
    EXPECT_FALSE(maps->switchControl().isOn());  // stays where the user put it
    EXPECT_FALSE(app->needsIconReload());
    poof = appear<PoofController, Poof>(PoofController::create(*app));
    EXPECT_TRUE(rowFor<IconStateCell>(*poof, "com.apple.Maps")->switchControl().isOn());
}

// The video player role is hidden under its full "-VideoPlayer" identifier, and the parent bundle
// id stays unhidden, so one role can be hidden without the others of that bundle.
TEST_F(HiddenIcons40iPod, RoleIdentifiersGoToTheLibraryAsListed) {
    app_test::installHideLibrary(root);
    auto poof = appear<PoofController, Poof>(PoofController::create(*app));
    auto videos = rowFor<IconStateCell>(*poof, "com.apple.mobileipod-VideoPlayer");
    ASSERT_TRUE(videos);
    EXPECT_EQ(videos->text(), "Videos");
    EXPECT_EQ(videos->iconView().image()->devicePath(),
              "/Applications/MobileMusicPlayer.app/icon-VideoPlayer.png");
    videos->switchControl().userSetOn(false);
    EXPECT_TRUE(hide::IsIconHiddenDisplayId("com.apple.mobileipod-VideoPlayer"));
    EXPECT_FALSE(hide::IsIconHiddenDisplayId("com.apple.mobileipod"));
}

TEST_F(IconScreens, OnlyAScreenfulOfRowsIsBound) {
    auto poof = appear<PoofController, Poof>(PoofController::create(*app));
    // Bound rows fall between 5 and 15 and are fewer than the apps listed, so cells are made for
    // the visible rows only.
    const auto rows = poof->table().indexPathsForVisibleRows().size();
    EXPECT_GT(rows, 5u);
    EXPECT_LT(rows, 15u);
    EXPECT_GT(poof->apps().size(), rows);
}

TEST_F(IconScreens, DockWarningShowsOnceAndTheScreenOpensBeneathIt) {
    app->launch();
    settle();
    auto* nav = app->navController();
    ASSERT_TRUE(nav);
    // Opening from the menu pushes the dock screen and shows the one-time warning above it; the
    // warning's message is stored text, compared here in full.
    DockAppsController::openFromMenu(*nav, *app);
    settle();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "Dock Apps");
    EXPECT_EQ(
        alerts()[0]->message(),
        "Adding apps to the dock no longer hides them. To hide them use the hidden icons section. (This "
        "alert will not be shown again)");
    // The warning marks itself as given by storing the preference as "1".
    EXPECT_EQ(pref("DockAppWarningGiven"), "1");
    auto* top = dynamic_cast<DockAppsController*>(nav->topViewController());
    ASSERT_TRUE(top);
    // A screen opened from the menu uses the "DockApps" key, not the notification variant.
    EXPECT_FALSE(top->notificationSection());
    EXPECT_EQ(top->title(), "Dock Apps");
    ASSERT_TRUE(top->navigationItem().rightBarButton());
    EXPECT_EQ(top->navigationItem().rightBarButton()->title(), "Fix Blanks");
    EXPECT_EQ(top->navigationItem().rightBarButton()->style(), ui::BarButtonStyle::Bordered);

    // With the alert dismissed and the screen popped, a second opening finds the preference set
    // and shows no alert.
    ui::Alert::dismissAll();
    nav->popViewController(false);
    DockAppsController::openFromMenu(*nav, *app);
    settle();
    EXPECT_TRUE(alerts().empty());
}

TEST_F(IconScreens, AWarningValueOfAnyKindCountsAsGiven) {
    // A stored number 0 still suppresses the warning: only the key's presence counts, not its
    // value.
    prefs().setObject("DockAppWarningGiven", plist::Value(0));
    ASSERT_TRUE(prefs().synchronize());
    app->launch();
    settle();
    DockAppsController::openFromMenu(*app->navController(), *app);
    settle();
    EXPECT_TRUE(alerts().empty());
}

TEST_F(IconScreens, TheDockTakesTwelveAndRefusesTheThirteenth) {
    // Two entries plus nine stale ones make eleven, of which only Maps is a listed app, so its
    // switch starts on and Mail's off.
    std::vector<std::string> eleven = {"com.gone.one", "com.apple.Maps"};
    for (int i = 0; i < 9; ++i) eleven.push_back("com.gone.x" + std::to_string(i));
    setDock(eleven);

    auto controller = DockAppsController::create(*app);
    controller->setNotificationSection(false);
    auto view = appear<DockAppsController, DockApps>(controller);
    EXPECT_TRUE(rowFor<DockAppsCell>(*view, "com.apple.Maps")->switchControl().isOn());
    auto mail = rowFor<DockAppsCell>(*view, "com.apple.mobilemail");
    EXPECT_FALSE(mail->switchControl().isOn());
    // Mail is appended at the end, bringing the dock to twelve, and setting a dock entry flags a
    // respring rather than an icon reload.
    mail->switchControl().userSetOn(true);
    EXPECT_EQ(dock().size(), 12u);
    EXPECT_EQ(dock().back(), "com.apple.mobilemail");
    EXPECT_TRUE(app->needsRespring());
    settle();
    EXPECT_TRUE(alerts().empty());

    // The stale entries count: a thirteenth is refused with the warning, nothing stored.
    auto notes = rowFor<DockAppsCell>(*view, "com.apple.mobilenotes");
    notes->switchControl().userSetOn(true);
    settle();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "Warning");
    EXPECT_EQ(alerts()[0]->message(), "You can only have a max of 12 icons in the dock at one time.");
    EXPECT_EQ(dock().size(), 12u);
    EXPECT_TRUE(notes->switchControl().isOn());  // not turned back by the program
    ui::Alert::dismissAll();

    // Off always works, and removes every occurrence.
    setDock({"com.apple.Maps", "com.apple.mobilemail", "com.apple.Maps"});
    auto maps = rowFor<DockAppsCell>(*view, "com.apple.Maps");
    maps->switchControl().userSetOn(false);
    EXPECT_EQ(dock(), (std::vector<std::string>{"com.apple.mobilemail"}));
}

TEST_F(IconScreens, AFullDockOnlyWarnsAndFixBlanksAsksForTheRespringBeforeTheEnd) {
    std::vector<std::string> full = {"com.apple.Maps"};
    for (int i = 0; i < 11; ++i) full.push_back("com.gone.x" + std::to_string(i));
    setDock(full);
    // Made with RecordingServices, the controller hands alerts, resprings and termination to the
    // recorder, and take() returns what was asked since the last call.
    app_test::RecordingServices services;
    auto controller = DockAppsController::create(services);
    controller->setNotificationSection(false);
    auto view = appear<DockAppsController, DockApps>(controller);

    // A dock of twelve makes any turn-on a warning request and stores nothing.
    rowFor<DockAppsCell>(*view, "com.apple.mobilemail")->switchControl().userSetOn(true);
    EXPECT_EQ(services.take(),
              app_test::Requests{"Warning: You can only have a max of 12 icons in the dock at one time."});
    EXPECT_EQ(dock(), full);
    // Removing Maps frees a place, so Notes then fits; each stored change asks for a respring.
    rowFor<DockAppsCell>(*view, "com.apple.Maps")->switchControl().userSetOn(false);
    EXPECT_EQ(services.take(), app_test::Requests{"respring"});
    rowFor<DockAppsCell>(*view, "com.apple.mobilenotes")->switchControl().userSetOn(true);
    EXPECT_EQ(services.take(), app_test::Requests{"respring"});

    // The run's end carries out the respring only when it was asked for first.
    controller->editButtonTapped();
    auto asked = services.take();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "terminate");
    EXPECT_NE(std::find(asked.begin(), asked.end(), "respring"), asked.end());
    EXPECT_EQ(dock(), (std::vector<std::string>{"com.apple.mobilenotes"}));
    // Since the recorder only logs terminate, no exit status is set, and the respring flag is
    // cleared once the respring has been asked for.
    EXPECT_FALSE(exitStatus.has_value());
    EXPECT_FALSE(app->needsRespring());
}

TEST_F(IconScreens, NotificationVariantUsesItsOwnKeyEverywhere) {
    setDock({"com.apple.Maps"});
    // Each key gets its own array, so the notification screen's switches must follow
    // "NotificationDockApps" and ignore Maps in "DockApps".
    setDock({"com.gone.app", "com.apple.mobilemail"}, "NotificationDockApps");
    auto controller = DockAppsController::create(*app);
    controller->setNotificationSection(true);
    auto view = appear<DockAppsController, DockApps>(controller);
    EXPECT_EQ(view->key(), "NotificationDockApps");
    EXPECT_FALSE(rowFor<DockAppsCell>(*view, "com.apple.Maps")->switchControl().isOn());
    EXPECT_TRUE(rowFor<DockAppsCell>(*view, "com.apple.mobilemail")->switchControl().isOn());
    rowFor<DockAppsCell>(*view, "com.apple.Maps")->switchControl().userSetOn(true);
    EXPECT_EQ(dock("NotificationDockApps"),
              (std::vector<std::string>{"com.gone.app", "com.apple.mobilemail", "com.apple.Maps"}));

    // The right bar button runs the same pass as editButtonTapped on the notification key only:
    // the stale entry goes, order is kept, "DockApps" is untouched, and the app exits with status
    // 0.
    controller->navigationItem().rightBarButton()->tap();
    EXPECT_EQ(dock("NotificationDockApps"),
              (std::vector<std::string>{"com.apple.mobilemail", "com.apple.Maps"}));
    EXPECT_EQ(dock("DockApps"), (std::vector<std::string>{"com.apple.Maps"}));
    EXPECT_EQ(exitStatus, 0);
}

TEST_F(IconScreens, FixBlanksKeepsListedEntriesInOrderAndEndsWithARespring) {
    // The web clip, Maps and Mail are rows the screen lists, so they survive in their order;
    // "com.gone.app" and "com.apple.webapp" are not listed and are dropped.
    setDock({"com.gone.app", kRadar, "com.apple.Maps", "com.apple.webapp", "com.apple.mobilemail"});
    auto controller = DockAppsController::create(*app);
    controller->setNotificationSection(false);
    appear<DockAppsController, DockApps>(controller);
    controller->editButtonTapped();
    EXPECT_EQ(dock(), (std::vector<std::string>{kRadar, "com.apple.Maps", "com.apple.mobilemail"}));
    EXPECT_EQ(exitStatus, 0);
    // With the real services, the respring shows up as a command in the root's command log.
    EXPECT_NE(root.commandLog().find("respring"), std::string::npos);
}

TEST_F(IconScreens, FolderAlertShowsTheRecordedPath) {
    auto controller = FolderController::create(*app);
    EXPECT_EQ(controller->title(), "Folders");
    auto folder = appear<FolderController, Folder>(controller);
    // Each tap works out the row index from the apps list, taps it, and takes the one alert shown;
    // dismissing it leaves the next tap starting with no alerts.
    auto tap = [&](const std::string& id) {
        auto row = rowFor<FolderCell>(*folder, id);
        EXPECT_TRUE(row) << id;
        auto index = std::find(folder->apps().begin(), folder->apps().end(), id) - folder->apps().begin();
        EXPECT_TRUE(folder->table().userTapRow({0, int(index)}).ok());
        settle();
        auto shown = alerts();
        EXPECT_EQ(shown.size(), 1u);
        std::pair<std::string, std::string> result;
        if (!shown.empty()) result = {shown[0]->title(), shown[0]->message()};
        ui::Alert::dismissAll();
        return result;
    };
    auto sudoku = rowFor<FolderCell>(*folder, "com.gridworks.sudoku");
    ASSERT_TRUE(sudoku);
    EXPECT_EQ(sudoku->text(), "Sudoku");
    EXPECT_EQ(sudoku->accessoryType(), ui::CellAccessoryType::DisclosureIndicator);
    // An App Store app's path comes from its container under /var/mobile/Applications; a web clip
    // has no recorded path, so its message reads "Unknown".
    EXPECT_EQ(tap("com.gridworks.sudoku"),
              std::make_pair(
                  std::string("Path For Sudoku"),
                  std::string("/var/mobile/Applications/A1B2C3D4-0010-4A6B-9C1D-2E3F4A5B6C10/Sudoku.app")));
    EXPECT_EQ(tap("com.apple.Maps"),
              std::make_pair(std::string("Path For Maps"), std::string("/Applications/Maps.app")));
    EXPECT_EQ(tap(kRadar), std::make_pair(std::string("Path For Weather Radar"), std::string("Unknown")));

    // The cache is read afresh at each tap: "System" wins, an entry without "Path" has no message.
    plist::Dict system{{"com.gridworks.sudoku", plist::Dict{{"Path", "/Applications/Sudoku.app"}}},
                       {"com.apple.Maps", plist::Dict{{"CFBundleName", "Maps"}}}};
    plist::Dict user{
        {"com.gridworks.sudoku", plist::Dict{{"Path", "/var/mobile/Applications/S/Sudoku.app"}}}};
    ASSERT_TRUE(plist::writeFile("/var/mobile/Library/Caches/com.apple.mobile.installation.plist",
                                 plist::Dict{{"System", system}, {"User", user}}, plist::Format::Xml));
    // The "System" entry is used ahead of the "User" one for the same identifier.
    EXPECT_EQ(tap("com.gridworks.sudoku").second, "/Applications/Sudoku.app");
    // A cache entry without "Path" gives an empty message rather than "Unknown".
    EXPECT_EQ(tap("com.apple.Maps").second, "");
    // With the cache file gone, the tap reports "Unknown", which shows the cache is read at each
    // tap, not kept from earlier.
    std::filesystem::remove(root.real("/var/mobile/Library/Caches/com.apple.mobile.installation.plist"));
    EXPECT_EQ(tap("com.gridworks.sudoku").second, "Unknown");
}
