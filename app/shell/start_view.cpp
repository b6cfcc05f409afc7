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

enum class Kind { Switch, Plain };

struct MenuRow {
    const char* label;
    const char* image;
    Kind kind;
};

const std::array<const char*, 4> kHeaders = {"Togglepane Setup", "Dropdown Window", "iOS 5+ Notification",
                                             "System Wide Options"};

// Row 2.2's label depends on the stored option; the table gives the label used when it reads 1.
const std::array<std::vector<MenuRow>, 4> kMenu = {{
    {{"Show Icon", "ShowIcon.png", Kind::Switch},
     {"Togglepane Options", "TGPOpts.png", Kind::Plain},
     {"Changes", "Changes.png", Kind::Plain}},
    {{"Disable Window", "ShowWindow.png", Kind::Switch},
     {"Set Window Toggles", "Toggles.png", Kind::Plain},
     {"Activation Methods", "activator.png", Kind::Plain},
     {"Dropdown Window Theme", "Themes.png", Kind::Plain},
     {"Dock Applications", "Apps.png", Kind::Plain}},
    {{"Disable Toggles", "DisableToggles.png", Kind::Switch},
     {"Separate List", "Toggles.png", Kind::Switch},
     {"Set Notification Toggles", "Toggles.png", Kind::Plain},
     {"Notification Theme", "Themes.png", Kind::Plain},
     {"Notification Options", "NotificationOptions.png", Kind::Plain}},
    {{"Hide Icons", "Poof.png", Kind::Plain},
     {"Mobile Substrate Addons", "MobileSubstrate.png", Kind::Plain},
     {"System Options", "Settings.png", Kind::Plain},
     {"App Folders", "Directory.png", Kind::Plain}},
}};

bool separateNotificationToggles() {
    return foundation::Defaults::standard().integerValue("SeparateNotificationToggles") == 1;
}

const MenuRow* rowAt(ui::IndexPath path) {
    if (path.section < 0 || path.section >= int(kMenu.size())) return nullptr;
    const auto& rows = kMenu[path.section];
    if (path.row < 0 || path.row >= int(rows.size())) return nullptr;
    return &rows[path.row];
}

}  // namespace

StartView::StartView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<StartView> StartView::create(ui::Rect frame) {
    auto view = make(frame);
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
    if (!row) return ui::TableCell::create();
    // A new cell every time, so switch rows and row 2.2 show the stored state of this moment.
    if (row->kind == Kind::Switch) {
        auto cell = IconSwitchCell::create(row->label);
        cell->setImage(ui::Image::named(row->image));
        if (path.section == 2 && path.row == 1) cell->setTableForCallback(homeTable.get());
        return cell;
    }
    auto cell = ui::TableCell::create();
    std::string label = row->label;
    if (path.section == 2 && path.row == 2 && !separateNotificationToggles()) label = "Using Window Toggles";
    cell->setText(label);
    cell->setFont(ui::Font{"Helvetica", 15});
    cell->setImage(ui::Image::named(row->image));
    if (path.section == 0 || path.section == 3)
        cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
    return cell;
}

void StartView::push(std::shared_ptr<ui::ViewController> controller) {
    if (!parentController || !parentController->navigationController()) return;
    parentController->navigationController()->pushViewController(std::move(controller), true);
}

void StartView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const int s = path.section, r = path.row;
    if (s == 0 && r == 1) {
        push(MoreViewController::create(1));
    } else if (s == 0 && r == 2) {
        push(ChangesViewController::create());
    } else if (s == 1 && r == 1) {
        auto controller = MainViewController::create();
        if (auto view = std::dynamic_pointer_cast<MainView>(controller->view()))
            view->setNotificationSection(false);
        push(controller);
    } else if (s == 1 && r == 2) {
        openActivatorSettings();
    } else if (s == 1 && r == 3) {
        auto controller = ThemeViewController::create();
        if (auto view = std::dynamic_pointer_cast<ThemeView>(controller->view()))
            view->setNotificationSection(false);
        push(controller);
    } else if (s == 1 && r == 4) {
        if (parentController && parentController->navigationController())
            DockAppsController::openFromMenu(*parentController->navigationController());
    } else if (s == 2 && r == 2) {
        if (separateNotificationToggles()) {
            auto controller = MainViewController::create();
            controller->setNotificationSection(true);
            push(controller);
        } else {
            push(NotificationOptionsViewController::create());
        }
    } else if (s == 2 && r == 3) {
        auto controller = ThemeViewController::create();
        if (auto view = std::dynamic_pointer_cast<ThemeView>(controller->view()))
            view->setNotificationSection(true);
        push(controller);
    } else if (s == 2 && r == 4) {
        push(NotificationOptionsViewController::create());
    } else if (s == 3 && r == 0) {
        push(PoofController::create());
    } else if (s == 3 && r == 1) {
        push(MobileSubstrateViewController::create());
    } else if (s == 3 && r == 2) {
        push(MoreViewController::create(0));
    } else if (s == 3 && r == 3) {
        push(FolderController::create());
    }
    table.deselectRowAtIndexPath(path, true);
}

// Activator is an outside library: its screen exists only when start-up could load it, and is found by name.
void StartView::openActivatorSettings() {
    const foundation::ClassFactory* factory = foundation::lookupClass("LAListenerSettingsViewController");
    if (!factory) {
        foundation::log("Togglepane: could not get activator LAListenerSettingsViewController class");
        return;
    }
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
    settings->setListenerName("com.marlowe.togglepane");
    settings->setTitle("Everywhere Launch");
    push(settings);
}

}  // namespace togglepane
