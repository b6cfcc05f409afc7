/*
 * Builds the home menu from two fixed tables, kHeaders and kMenu, indexed by section and row,
 * which the table callbacks read through rowAt. A row is either a switch or a plain row whose
 * action pushes a new screen, given the shared AppServices, onto the parent controller's
 * navigation stack. The stored SeparateNotificationToggles option changes row 2.2's label and
 * target, and section 2 is empty before system 5.0.
 */
#include "start_view.h"

#include <array>
#include <vector>

#include "activator/LAListenerSettingsViewController.h"
#include "foundation/defaults.h"
#include "foundation/device.h"
#include "foundation/dylib.h"
#include "foundation/log.h"
#include "icons/dock_apps_controller.h"
#include "icons/folder_controller.h"
#include "icons/poof_controller.h"
#include "options/grouped_table.h"
#include "options/icon_switch_cell.h"
#include "options/more_view_controller.h"
#include "options/notification_options_view_controller.h"
#include "shell/changes_view_controller.h"
#include "shell/start_view_controller.h"
#include "substrate/mobile_substrate_view_controller.h"
#include "themes/theme_view_controller.h"
#include "toggles/main_view_controller.h"

namespace togglepane {
namespace {

// Switch rows become IconSwitchCell switches; Plain rows become text cells that may open a screen.
enum class Kind { Switch, Plain };

// What tapping a row opens on the menu's navigation stack, the new screen given the application's services.
using Action = void (*)(ui::NavigationController& navigation, AppServices& services);

// One menu entry; its place in kMenu is its index path, and its label is also what a switch cell
// is made with.
struct MenuRow {
    const char* label;
    const char* image;
    Kind kind;
    Action action;  // nullptr: the row only holds its switch
};

// Only a stored value of exactly 1 counts as separate; any other value, e.g. 0, makes row 2.2 read
// "Using Window Toggles" and open the notification options.
bool separateNotificationToggles() {
    return foundation::Defaults::standard().integerValue("SeparateNotificationToggles") == 1;
}

void push(ui::NavigationController& navigation, std::shared_ptr<ui::ViewController> controller) {
    navigation.pushViewController(std::move(controller), true);
}

void openWindowToggles(ui::NavigationController& navigation, AppServices& services) {
    auto controller = MainViewController::create(services);
    // The section is set on the view, so the view is fetched before the push; a view that is not a
    // MainView is pushed unchanged.
    if (auto view = std::dynamic_pointer_cast<MainView>(controller->view()))
        view->setNotificationSection(false);
    push(navigation, controller);
}

// Row 2.2 opens the notification toggle list when the list is separate, else the notification options.
void openNotificationToggles(ui::NavigationController& navigation, AppServices& services) {
    // The option is read at tap time, so a change to Separate List takes effect on the next tap
    // without rebuilding the menu.
    if (separateNotificationToggles()) {
        auto controller = MainViewController::create(services);
        controller->setNotificationSection(true);
        push(navigation, controller);
    } else {
        push(navigation, NotificationOptionsViewController::create(services));
    }
}

// openTheme<false> serves the window theme row 1.3, openTheme<true> the notification theme row
// 2.3.
template <bool notification>
void openTheme(ui::NavigationController& navigation, AppServices& services) {
    auto controller = ThemeViewController::create(services);
    if (auto view = std::dynamic_pointer_cast<ThemeView>(controller->view()))
        view->setNotificationSection(notification);
    push(navigation, controller);
}

// Activator is an outside library: its screen exists only when start-up could load it, and is found by name.
void openActivatorSettings(ui::NavigationController& navigation, AppServices&) {
    const foundation::ClassFactory* factory = foundation::lookupClass("LAListenerSettingsViewController");
    // A null factory logs a line and leaves the menu where it is; nothing is pushed.
    if (!factory) {
        foundation::log("Togglepane: could not get activator LAListenerSettingsViewController class");
        return;
    }
    // A null result, or a holder not holding that controller type, ends in the second log line
    // with nothing pushed.
    std::shared_ptr<void> made = (*factory)();
    std::shared_ptr<LAListenerSettingsViewController> settings;
    if (made) {
        // By Activator's convention the object made is a holder of the controller.
        auto* holder = static_cast<LAListenerSettingsViewController::Holder*>(made.get());
        settings = std::dynamic_pointer_cast<LAListenerSettingsViewController>(*holder);
    }
    if (!settings) {
        foundation::log("Togglepane: could not alloc LAListenerSettingsViewController and init it");
        return;
    }
    // Name and title are set before the push so the screen appears with them.
    settings->setListenerName("com.marlowe.togglepane");
    settings->setTitle("Everywhere Launch");
    push(navigation, settings);
}

// One header per kMenu section, in the same order; the 4 returned by numberOfSectionsInTableView
// must match both arrays.
const std::array<const char*, 4> kHeaders = {"Togglepane Setup", "Dropdown Window", "iOS 5+ Notification",
                                             "System Wide Options"};

// Row 2.2's label depends on the stored option; the table gives the label used when it reads 1.
const std::array<std::vector<MenuRow>, 4> kMenu = {{
    {{"Show Icon", "ShowIcon.png", Kind::Switch, nullptr},
     {"Togglepane Options", "TGPOpts.png", Kind::Plain,
      [](ui::NavigationController& n, AppServices& s) { push(n, MoreViewController::create(1, s)); }},
     {"Changes", "Changes.png", Kind::Plain,
      [](ui::NavigationController& n, AppServices&) { push(n, ChangesViewController::create()); }}},
    {{"Disable Window", "ShowWindow.png", Kind::Switch, nullptr},
     {"Set Window Toggles", "Toggles.png", Kind::Plain, openWindowToggles},
     {"Activation Methods", "activator.png", Kind::Plain, openActivatorSettings},
     {"Dropdown Window Theme", "Themes.png", Kind::Plain, openTheme<false>},
     {"Dock Applications", "Apps.png", Kind::Plain, DockAppsController::openFromMenu}},
    {{"Disable Toggles", "DisableToggles.png", Kind::Switch, nullptr},
     {"Separate List", "Toggles.png", Kind::Switch, nullptr},
     {"Set Notification Toggles", "Toggles.png", Kind::Plain, openNotificationToggles},
     {"Notification Theme", "Themes.png", Kind::Plain, openTheme<true>},
     {"Notification Options", "NotificationOptions.png", Kind::Plain,
      [](ui::NavigationController& n, AppServices& s) {
          push(n, NotificationOptionsViewController::create(s));
      }}},
    {{"Hide Icons", "Poof.png", Kind::Plain,
      [](ui::NavigationController& n, AppServices& s) { push(n, PoofController::create(s)); }},
     {"Mobile Substrate Addons", "MobileSubstrate.png", Kind::Plain,
      [](ui::NavigationController& n, AppServices& s) { push(n, MobileSubstrateViewController::create(s)); }},
     {"System Options", "Settings.png", Kind::Plain,
      [](ui::NavigationController& n, AppServices& s) { push(n, MoreViewController::create(0, s)); }},
     {"App Folders", "Directory.png", Kind::Plain,
      [](ui::NavigationController& n, AppServices& s) { push(n, FolderController::create(s)); }}},
}};

// Checks both indices: section 0 has 3 rows, so (0, 3) or any section past 3 gives null, which
// callers treat as no row.
const MenuRow* rowAt(ui::IndexPath path) {
    if (path.section < 0 || path.section >= int(kMenu.size())) return nullptr;
    const auto& rows = kMenu[path.section];
    if (path.row < 0 || path.row >= int(rows.size())) return nullptr;
    return &rows[path.row];
}

}  // namespace

StartView::StartView(ui::Rect frame, AppServices& services) : ui::View(frame), services_(services) {}

std::shared_ptr<StartView> StartView::create(ui::Rect frame, AppServices& services) {
    auto view = make(frame, services);
    // The table can only be added once the view exists, so it is made here rather than in the
    // constructor.
    view->homeTable = addGroupedTable(*view, {0, 0, 320, 375});
    return view;
}

int StartView::numberOfSectionsInTableView(ui::TableView&) {
    return 4;
}

std::optional<std::string> StartView::titleForHeaderInSection(ui::TableView&, int section) {
    if (section < 0 || section >= int(kHeaders.size())) return std::nullopt;
    return kHeaders[section];
}

int StartView::numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= int(kMenu.size())) return 0;
    // The notification widget exists from system 5.0 on; before that its section stays empty.
    if (section == 2 && foundation::Device::shared().systemVersionNumber() < 5.0) return 0;
    return int(kMenu[section].size());
}

std::shared_ptr<ui::TableCell> StartView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const MenuRow* row = rowAt(path);
    // An out-of-range path gets an empty plain cell, never null.
    if (!row) return ui::TableCell::create();
    // A new cell every time, so switch rows and row 2.2 show the stored state of this moment.
    if (row->kind == Kind::Switch) {
        auto cell = IconSwitchCell::create(row->label, services_);
        cell->setImage(ui::Image::named(row->image));
        // Only the Separate List switch (2.1) gets the table, since row 2.2's label and action
        // change with that option.
        if (path.section == 2 && path.row == 1) cell->setTableForCallback(homeTable.get());
        return cell;
    }
    auto cell = ui::TableCell::create();
    std::string label = row->label;
    // With the option not 1 the row reads "Using Window Toggles", and openNotificationToggles then
    // opens the notification options.
    if (path.section == 2 && path.row == 2 && !separateNotificationToggles()) label = "Using Window Toggles";
    cell->setText(label);
    cell->setFont(ui::Font{"Helvetica", 15});
    cell->setImage(ui::Image::named(row->image));
    // Only sections 0 and 3 show a disclosure arrow, though rows in 1 and 2 also open screens.
    if (path.section == 0 || path.section == 3)
        cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
    return cell;
}

void StartView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const MenuRow* row = rowAt(path);
    // Nothing opens for switch rows (no action), before setParentViewController is called, or when
    // the controller is not on a navigation stack.
    if (row && row->action && parentController && parentController->navigationController())
        row->action(*parentController->navigationController(), services_);
    // The row is deselected in every case, so a tap never leaves it highlighted.
    table.deselectRowAtIndexPath(path, true);
}

}  // namespace togglepane
