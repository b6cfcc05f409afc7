// The notification options screen: six rows with icons, each made afresh from the store when shown.
#include <gtest/gtest.h>

#include "options/notification_options_view.h"
#include "options/notification_options_view_controller.h"
#include "options_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// An empty store shows every switch off except Button Titles, which is on. Each row's icon comes
// from the app bundle under the file name listed for it.
TEST_F(OptionsScreenTest, NotificationOptionsShowSixRowsWithIconsFromAnEmptyStore) {
    auto controller = togglepane::NotificationOptionsViewController::create(*app);
    EXPECT_EQ(controller->title(), "Notification Options");
    auto view = std::dynamic_pointer_cast<togglepane::NotificationOptionsView>(controller->view());
    ASSERT_NE(view, nullptr);
    auto& table = view->table();
    EXPECT_EQ(table.frame(), (ui::Rect{0, 0, 320, 375}));
    EXPECT_EQ(table.style(), ui::TableViewStyle::Grouped);
    EXPECT_EQ(table.numberOfSections(), 1);
    EXPECT_EQ(rowsOf(table, 0), (Rows{"No Toggle Labels=off", "Show Title=off", "More Button Row=off",
                                      "Button Titles=on", "Info Row=off", "Refresh On Show=off"}));
    const Rows images = {"ToggleLabels.png",     "Title.png", "More.png",
                         "MoreButtonLabels.png", "Info.png",  "Refresh.png"};
    // Rows 0 to 5 are checked in order, so the image list must stay aligned with the row labels
    // above.
    for (int r = 0; r < 6; ++r) {
        auto cell = table.dataSource()->cellForRowAtIndexPath(table, {0, r});
        ASSERT_NE(cell->image(), nullptr) << r;
        EXPECT_EQ(cell->image()->devicePath(), "/Applications/Togglepane.app/" + images[r]);
    }
    // Row 6 is one past the six rows and section 1 does not exist; both give null.
    EXPECT_EQ(table.dataSource()->cellForRowAtIndexPath(table, {0, 6}), nullptr);
    EXPECT_EQ(table.dataSource()->cellForRowAtIndexPath(table, {1, 0}), nullptr);
}

TEST_F(OptionsScreenTest, NotificationRowsReadTheStoreEachTimeTheyAreShown) {
    auto controller = togglepane::NotificationOptionsViewController::create(*app);
    auto view = std::dynamic_pointer_cast<togglepane::NotificationOptionsView>(controller->view());
    auto& table = view->table();
    // The table's own lookup returns only cells that are laid out on screen, as the null at the
    // 44-high frame shows. Laying out first makes row 4 one of them.
    table.layoutIfNeeded();
    auto shown = table.cellForRowAtIndexPath({0, 4});
    ASSERT_NE(shown, nullptr);
    auto* infoRow = dynamic_cast<togglepane::IconSwitchCell*>(shown.get());
    infoRow->switchControl().userSetOn(true);
    EXPECT_EQ(pref("InfoRow"), "1");
    EXPECT_TRUE(app->needsRespring());

    // Changed behind the screen, then scrolled away and back: the row shows what is stored.
    prefs().setString("InfoRow", "0");
    // At 44 high, row 4 falls out of the visible cells. Growing the frame back makes the data
    // source build a new cell, which reads InfoRow "0" and shows off.
    table.setFrame({0, 0, 320, 44});
    table.setContentOffset(0);
    table.layoutIfNeeded();
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 4}), nullptr);
    table.setFrame({0, 0, 320, 375});
    table.setContentOffset(0);
    table.layoutIfNeeded();
    auto again = table.cellForRowAtIndexPath({0, 4});
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, shown);
    EXPECT_FALSE(dynamic_cast<togglepane::IconSwitchCell*>(again.get())->switchControl().isOn());

    // Selecting a row only clears the selection.
    EXPECT_TRUE(table.userTapRow({0, 1}).ok());
    settle();
    EXPECT_FALSE(table.indexPathForSelectedRow().has_value());
    EXPECT_EQ(pref("NotificationShowTitle"), "(absent)");
}

}  // namespace
