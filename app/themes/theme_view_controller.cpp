#include "theme_view_controller.h"

#include <algorithm>

#include "foundation/defaults.h"
#include "themes/theme_cell.h"
#include "themes/theme_files.h"

namespace togglepane {

std::shared_ptr<ThemeView> ThemeView::create(ui::Rect frame, AppServices& services) {
    auto view = make(frame, services);
    view->reloadThemes();
    view->homeTable = ui::TableView::create({0, 0, 320, 367}, ui::TableViewStyle::Plain);
    view->homeTable->setDataSource(view.get());
    view->homeTable->setDelegate(view.get());
    view->addSubview(view->homeTable);
    view->homeTable->reloadData();
    return view;
}

void ThemeView::setNotificationSection(bool notification) {
    Notification = notification;
    // Rows read the mode's key when they are made; rows made before belong to the other mode.
    if (homeTable) homeTable->reloadData();
}

void ThemeView::reloadThemes() {
    themesArray = themes::listThemes();
}

// An absent key reads as "(null)", which names no folder the listing gives.
std::string ThemeView::readStoredName() const {
    return foundation::Defaults::standard().stringValue(key());
}

void ThemeView::reloadThemeArray() {
    themeString = readStoredName();
    theme = std::find(themesArray.begin(), themesArray.end(), themeString) != themesArray.end();
}

bool ThemeView::IsThemeComplete(const std::string& name) {
    missingImages.clear();
    for (const std::string& image : themes::missingImages(name)) missingImages.push_back("\n" + image);
    return missingImages.empty();
}

void ThemeView::themeIncomplete(const std::string& name) {
    imagesString.clear();
    for (const std::string& entry : missingImages) imagesString += entry;
    services_.showMessageWithTitle(
        "The theme: " + name +
            " cannot be set or previewed because it is missing 1 or more image(s): " + imagesString,
        "Error");
}

std::string ThemeView::themeAt(int row) const {
    return row >= 0 && row < int(themesArray.size()) ? themesArray[row] : std::string();
}

int ThemeView::numberOfRowsInSection(ui::TableView&, int) {
    return int(themesArray.size());
}

std::shared_ptr<ui::TableCell> ThemeView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    themeString = readStoredName();
    // Themes may be added or removed while the screen shows; each row looks at the folder as it is now.
    reloadThemes();
    auto cell = ui::TableCell::create();
    const std::string name = themeAt(indexPath.row);
    cell->setText(name);
    if (!name.empty() && name == themeString) cell->setImage(ui::Image::named("Checkmark.png"));
    cell->setAccessoryType(ui::CellAccessoryType::DetailDisclosureButton);
    return cell;
}

void ThemeView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    const std::string name = themeAt(indexPath.row);
    completeTheme = !name.empty() && IsThemeComplete(name);
    if (!name.empty() && !completeTheme) {
        themeIncomplete(name);
    } else if (completeTheme) {
        reloadThemeArray();
        auto& defaults = foundation::Defaults::standard();
        defaults.setString(key(), name);
        foundation::ignore(defaults.synchronize());  // a failed write is not reported to the user
        if (auto cell = table.cellForRowAtIndexPath(indexPath))
            cell->setImage(ui::Image::named("Checkmark.png"));
        // With a listed theme stored another row carries the mark; redisplaying moves it. Only a change
        // from one listed theme to another asks for a restart; a first choice does not.
        if (theme) {
            table.reloadData();
            services_.setNeedsRespring();
        }
    }
    table.deselectRowAtIndexPath(indexPath, true);
}

void ThemeView::accessoryButtonTappedForRowWithIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    const std::string name = themeAt(indexPath.row);
    if (name.empty()) return;
    completeTheme2 = IsThemeComplete(name);
    if (!completeTheme2) {
        themeIncomplete(name);
        return;
    }
    themeNeeded = name;
    if (parentController && parentController->navigationController())
        parentController->navigationController()->pushViewController(ThemeCellViewController::create(name),
                                                                     true);
}

std::shared_ptr<ThemeViewController> ThemeViewController::create(AppServices& services) {
    auto controller = make(services);
    controller->setTitle("Themes");
    return controller;
}

void ThemeViewController::setNotificationSection(bool notification) {
    notificationSection_ = notification;
    if (auto shown = std::dynamic_pointer_cast<ThemeView>(view()))
        shown->setNotificationSection(notification);
}

void ThemeViewController::loadView() {
    auto view = ThemeView::create({0, 0, 320, 412}, services_);
    view->setParentViewController(this);
    view->setNotificationSection(notificationSection_);
    setView(view);
}

}  // namespace togglepane
