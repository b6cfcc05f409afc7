// The window and system options screens: which rows show where, what their switches write, the permission
// repair's commands.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "options/more_view_controller.h"
#include "options_fixture.h"

namespace {

using togglepane::MoreView;
using Rows = std::vector<std::string>;

// Each model here gets the layout without the two extra statusbar rows, including lowercase
// "ipad", "iPad2" and "iPad mini". The next test shows the longer layout only for the exact text
// "iPad". The count of 11 is 4 + 1 + 6 across the three sections.
TEST_F(OptionsScreenTest, WindowOptionsOutsideAnIpadShowFourStatusbarRows) {
    for (const char* model : {"iPhone", "iPod touch", "iPad2", "iPad mini", "ipad"}) {
        setModel(model);
        auto view = moreView(true);
        auto& table = view->table();
        EXPECT_EQ(view->rowCount(), 11) << model;
        ASSERT_EQ(table.numberOfSections(), 3);
        EXPECT_EQ(table.dataSource()->titleForHeaderInSection(table, 0), "Statusbar Options");
        EXPECT_EQ(table.dataSource()->titleForHeaderInSection(table, 1), "Togglepane Launch Options");
        EXPECT_EQ(table.dataSource()->titleForHeaderInSection(table, 2), "Togglepane Window Options");
        EXPECT_EQ(rowsOf(table, 0), (Rows{"*Statusbar Date=off", "*Statusbar Free Mem=off",
                                          "*24hour Time Format=off", "*Use . for / in Date=off"}))
            << model;
        EXPECT_EQ(rowsOf(table, 1), (Rows{"*Allow Launch In Call=off"}));
        EXPECT_EQ(rowsOf(table, 2),
                  (Rows{"*Shows Hold Icons=on", "*Max Of 2 Rows=off", "*Disable Landscape=off",
                        "*Center Window=off", "*Show Window Arrow=off", "*No Animation=off"}));
        // Asking for row 1 of the one-row section 1, or for a fourth section, gives null rather
        // than a cell.
        EXPECT_EQ(table.dataSource()->cellForRowAtIndexPath(table, {1, 1}), nullptr);
        EXPECT_EQ(table.dataSource()->cellForRowAtIndexPath(table, {3, 0}), nullptr);
    }
}

// On "iPad" the statusbar section gains IP Addr and Wi-Fi SSID after Free Mem, so the count
// becomes 6 + 1 + 6 = 13.
TEST_F(OptionsScreenTest, WindowOptionsOnAnIpadAddAddressAndNetworkName) {
    setModel("iPad");
    // Stored strings set the switch states: "1" under StatusbarSsid shows on, and "2" under
    // MaxRows shows Max Of 2 Rows on.
    prefs().setString("StatusbarSsid", "1");
    prefs().setString("MaxRows", "2");
    auto view = moreView(true);
    auto& table = view->table();
    EXPECT_EQ(view->rowCount(), 13);
    EXPECT_EQ(rowsOf(table, 0),
              (Rows{"*Statusbar Date=off", "*Statusbar Free Mem=off", "*Statusbar IP Addr=off",
                    "*Statusbar Wi-Fi SSID=on", "*24hour Time Format=off", "*Use . for / in Date=off"}));
    EXPECT_EQ(rowsOf(table, 1), (Rows{"*Allow Launch In Call=off"}));
    EXPECT_EQ(rowsOf(table, 2).at(1), "*Max Of 2 Rows=on");
}

TEST_F(OptionsScreenTest, RowsAreBuiltOnceAndTheirSwitchesWriteAtOnce) {
    auto view = moreView(true);
    auto& table = view->table();
    // The same index path is asked for twice and must give the same cell object, so rows are built
    // with the view, not on each request.
    auto first = table.dataSource()->cellForRowAtIndexPath(table, {2, 1});
    EXPECT_EQ(first, table.dataSource()->cellForRowAtIndexPath(table, {2, 1}));
    auto* maxRows = dynamic_cast<togglepane::IconSwitchCell*>(first.get());
    ASSERT_NE(maxRows, nullptr);
    // Turning Max Of 2 Rows on stores "2" under MaxRows at once and marks the app as needing a
    // respring, with no save step in between.
    maxRows->switchControl().userSetOn(true);
    EXPECT_EQ(pref("MaxRows"), "2");
    EXPECT_TRUE(app->needsRespring());
    // A store changed behind the screen is not re-read by its rows, only by a new screen.
    prefs().setString("EnableDate", "1");
    EXPECT_EQ(rowsOf(table, 0).at(0), "*Statusbar Date=off");
    EXPECT_EQ(rowsOf(moreView(true)->table(), 0).at(0), "*Statusbar Date=on");
}

// Only SBShowRSSI is written to the SpringBoard file. That is why Numeric Wi-Fi shows on below,
// while Apple Killswitch shows on with no key written for it.
TEST_F(OptionsScreenTest, SystemOptionsShowTwoButtonsAndOneSection) {
    writeSpringBoard("<key>SBShowRSSI</key><true/>");
    // The first argument of create picks the screen: 0 gives SYS Options and 1 gives TGP Options.
    auto controller = togglepane::MoreViewController::create(0, *app);
    EXPECT_EQ(controller->title(), "SYS Options");
    EXPECT_EQ(togglepane::MoreViewController::create(1, *app)->title(), "TGP Options");
    auto view = std::dynamic_pointer_cast<MoreView>(controller->view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 320, 412}));
    std::vector<std::string> buttons;
    // Only subviews that are buttons are collected, in subview order, so the background image and
    // the table stay out of the list.
    for (auto& child : view->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(child.get())) buttons.push_back(button->title());
    EXPECT_EQ(buttons, (Rows{"Fix User Dir Permissions", "Custom Carrier (Tagsmith)"}));
    // The first subview must be an image view holding an image, so the background lies beneath the
    // buttons and the table.
    auto* background = dynamic_cast<ui::ImageView*>(view->subviews().front().get());
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->image(), nullptr);
    // The table starts at y 100, leaving the band above it to the two buttons.
    EXPECT_EQ(view->table().frame(), (ui::Rect{0, 100, 320, 310}));

    auto& table = view->table();
    EXPECT_EQ(table.numberOfSections(), 1);
    // The single section has an empty header title rather than a missing one.
    EXPECT_EQ(table.dataSource()->titleForHeaderInSection(table, 0), "");
    EXPECT_EQ(rowsOf(table, 0), (Rows{"Numeric Battery=off", "Numeric Wi-Fi=on", "Numeric GSM=off",
                                      "Apple Killswitch=on", "Delete Carrier Name=off"}));
    // A second section reports zero rows rather than failing.
    EXPECT_EQ(table.dataSource()->numberOfRowsInSection(table, 1), 0);
}

TEST_F(OptionsScreenTest, PermissionFixRunsItsFifteenCommandsInTheRootOnlyWhenConfirmed) {
    auto view = moreView(false);
    // Pressing the button only raises the confirmation alert; nothing runs until one of its
    // buttons is chosen.
    view->FixUserdirPermissionsPressed();
    auto alert = frontAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Fix User Dir Permissions");
    EXPECT_EQ(alert->message(), MoreView::kFixMessage);
    EXPECT_EQ(alert->buttonTitles(), (Rows{"Cancel", "Fix Me"}));
    EXPECT_EQ(view->screen(), 1);
    // Button 0 is Cancel, so after settling the root's command log stays empty.
    EXPECT_TRUE(alert->userPressButton(0).ok());
    settle();
    EXPECT_EQ(root.commandLog(), "");

    ::chmod(root.real("/var/mobile/Library/Togglepane").c_str(), 0755);
    view->FixUserdirPermissionsPressed();
    // Button 1 is Fix Me in this zero-based numbering.
    EXPECT_TRUE(frontAlert()->userPressButton(1).ok());
    settle();
    std::string expected;
    const auto& commands = MoreView::permissionFixCommands();
    ASSERT_EQ(commands.size(), 15u);
    // The expected log is each command's text plus a newline, in list order, so the comparison
    // checks order as well as content.
    for (const auto& command : commands) expected += command.text() + "\n";
    EXPECT_EQ(commands.front().text(), "chown -R mobile:mobile /private/var/mobile/Library/AddressBook");
    EXPECT_EQ(commands.back().text(), "chmod 777 /var/mobile/Library/Togglepane");
    EXPECT_EQ(root.commandLog(), expected);  // each recorded by its text, device paths as given
    struct stat info {};
    ASSERT_EQ(::stat(root.real("/var/mobile/Library/Togglepane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0777u);  // the last command, chmod, ran on the root's folder
    // The repair asks for no respring and leaves no alert open.
    EXPECT_FALSE(app->needsRespring());
    EXPECT_TRUE(alerts().empty());

    // The older callback form numbers the buttons from 1.
    auto older = ui::Alert::create("Fix User Dir Permissions", "", view.get(), {"Cancel", "Fix Me"});
    // In the older form button 1 is Cancel and runs nothing, while 2 is Fix Me and appends a
    // second full run of the same fifteen commands.
    view->alertSheetButtonClicked(*older, 1);
    EXPECT_EQ(root.commandLog(), expected);
    view->alertSheetButtonClicked(*older, 2);
    EXPECT_EQ(root.commandLog(), expected + expected);
}

}  // namespace
