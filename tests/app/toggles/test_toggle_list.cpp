// The toggle list screen in-process: which rows it shows and how, move mode and what "Save" stores, in
// window mode and notification mode.
#include <gtest/gtest.h>

#include "toggles/main_view_controller.h"
#include "toggles_fixture.h"

using namespace toggles_test;
using Names = std::vector<std::string>;

namespace {

// The installed names, less `first`, in listing order.
Names without(Names names, const Names& first) {
    // Removes the given names and keeps the rest in their listing order.
    std::erase_if(
        names, [&](const std::string& n) { return std::find(first.begin(), first.end(), n) != first.end(); });
    return names;
}

Names concat(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// With no saved list, every row is off, and opening the list does not flag a restart.
TEST_F(TogglesTest, NothingSavedListsEveryToggleOffInListingOrder) {
    install({"Wi-Fi", "SSH", "Vibrate"});
    launch();
    openWindowList();
    std::string screen = run("screen");
    EXPECT_EQ(screen.substr(0, screen.find("section:")),
              "title: Set Toggles\nback: Togglepane\nnav-right: Move Rows\n");
    EXPECT_EQ(rows(), tagged(listed(), ":off"));
    EXPECT_FALSE(app->needsRespring());
}

TEST_F(TogglesTest, SavedOrderFirstOnceEachThenTheOthers) {
    install({"Wi-Fi", "SSH", "Vibrate"});
    root.setPreferences(
        "<key>Toggles</key><array><string>SSH</string><string>Gone</string><string>SSH</string></array>");
    launch();
    openWindowList();
    // "SSH" shows once, switched on; "Gone" shows no row.
    EXPECT_EQ(rows(), concat({"SSH:on"}, tagged(without(listed(), {"SSH"}), ":off")));
}

TEST_F(TogglesTest, NoToggleFolderShowsNoRows) {
    // A saved list alone creates no rows; rows come only from the installed toggles folder.
    root.setPreferences("<key>Toggles</key><array><string>SSH</string></array>");
    launch();
    openWindowList();
    EXPECT_EQ(rows(), Names{});
}

TEST_F(TogglesTest, MoveModeHidesBackAndSaveStoresOnlyEnabledTogglesInTheNewOrder) {
    install({"A", "B", "C", "D"});
    markOff("C");
    root.setPreferences(
        "<key>Toggles</key><array><string>A</string><string>C</string><string>B</string>"
        "</array><key>NotificationToggles</key><array><string>D</string></array>");
    launch();
    openWindowList();
    // "C" keeps its saved place, but its off marker shows it as off.
    ASSERT_EQ(rows(), concat({"A:on", "C:off", "B:on"}, tagged(without(listed(), {"A", "B", "C"}), ":off")));

    // Moving a row is refused until move mode is turned on.
    ASSERT_EQ(run("move 0:0 0:1"), "error: table is not in editing mode");
    ASSERT_EQ(run("tap Move Rows"), "ok");
    std::string screen = run("screen");
    EXPECT_EQ(screen.substr(0, screen.find("section:")),
              "title: Set Toggles\nback: (none)\nnav-right: Save\n");
    EXPECT_TRUE(togglepane::MainViewController::isEditing());
    EXPECT_EQ(run("back"), "error: nothing to go back to");

    ASSERT_EQ(run("move 2:0 0:0"), "error: no such row");  // one section only
    ASSERT_EQ(run("move 0:2 0:0"), "ok");                  // B to the top
    EXPECT_TRUE(app->needsRespring()) << "a move flags the restart at once";
    // The stored list is not changed until "Save" is tapped, even though the restart is already
    // flagged.
    EXPECT_EQ(saved("Toggles"), (Names{"A", "C", "B"})) << "nothing stored before Save";
    ASSERT_EQ(run("move 0:1 0:3"), "ok");  // A below D
    // Row order goes A C B D to B A C D after the first move, then to B C D A after the second.
    // Save keeps only the enabled rows in that order: B and A.
    ASSERT_EQ(run("tap Save"), "ok");

    screen = run("screen");
    EXPECT_EQ(screen.substr(0, screen.find("section:")),
              "title: Set Toggles\nback: Togglepane\nnav-right: Move Rows\n");
    EXPECT_FALSE(togglepane::MainViewController::isEditing());
    // C is off through its marker, D is not enabled: neither keeps a place.
    EXPECT_EQ(saved("Toggles"), (Names{"B", "A"}));
    // Saving the window list leaves "NotificationToggles" as it was.
    EXPECT_EQ(saved("NotificationToggles"), (Names{"D"}));
    // Save does not remove the off marker, so "C" stays off.
    EXPECT_TRUE(hasOffMarker("C"));
}

TEST_F(TogglesTest, NotificationModeReadsAndWritesItsOwnList) {
    install({"A", "B", "C"});
    markOff("B");
    root.setPreferences(
        "<key>SeparateNotificationToggles</key><string>1</string>"
        "<key>Toggles</key><array><string>A</string></array>"
        "<key>NotificationToggles</key><array><string>C</string><string>B</string></array>");
    launch();
    openNotificationList();
    // With separate notification toggles turned on, this list is built from "NotificationToggles".
    // "B" is saved there but shows as off because of its marker.
    EXPECT_EQ(rows(), concat({"C:on", "B:off"}, tagged(without(listed(), {"B", "C"}), ":off")));

    ASSERT_EQ(run("tap Move Rows"), "ok");
    ASSERT_EQ(run("tap Save"), "ok");
    // Save in notification mode drops the marked "B" and writes only its own key.
    EXPECT_EQ(saved("NotificationToggles"), (Names{"C"}));
    EXPECT_EQ(saved("Toggles"), (Names{"A"}));

    ASSERT_EQ(run("switch A on"), "ok");
    // Switching a row on appends it to the notification list only.
    EXPECT_EQ(saved("NotificationToggles"), (Names{"C", "A"}));
    EXPECT_EQ(saved("Toggles"), (Names{"A"}));
    // The log line names the key that was written.
    EXPECT_NE(std::find(logs.begin(), logs.end(), "enabling toggle A for NotificationToggles"), logs.end());
}

TEST_F(IPodTogglesTest, RadioTogglesAreNotListedAndSaveDropsThem) {
    install({"3g", "Airplane", "Edge", "Bluetooth", "Wi-Fi"});
    root.setPreferences(
        "<key>Toggles</key><array><string>Airplane</string><string>Wi-Fi</string>"
        "<string>Bluetooth</string></array>");
    launch();
    openWindowList();
    // On an iPod, Airplane and Bluetooth are saved but are not listed; only Wi-Fi remains.
    EXPECT_EQ(rows(), (Names{"Wi-Fi:on"}));
    ASSERT_EQ(run("tap Move Rows"), "ok");
    ASSERT_EQ(run("tap Save"), "ok");
    // Save writes back only the rows that are listed, so the hidden radio toggles leave the stored
    // list.
    EXPECT_EQ(saved("Toggles"), (Names{"Wi-Fi"}));
}

}  // namespace
