// The "Themes" screen, for the pull-down window (NO, key "Theme") or the notification widget (YES, key
// "NotificationTheme"): lists the installed themes, stores a complete one when tapped, refuses an incomplete
// one with an alert naming what it lacks, and opens the preview from a row's detail button.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class ThemeViewController;

class ThemeView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
    UI_OBJECT(ThemeView)

  public:
    // `services` must outlive the view.
    static std::shared_ptr<ThemeView> create(ui::Rect frame, AppServices& services);

    void setNotificationSection(bool notification);
    bool notificationSection() const { return Notification; }
    // The controller whose navigation stack the preview is pushed on (not owned).
    void setParentViewController(ThemeViewController* controller) { parentController = controller; }

    // Re-reads the themes folder into themesArray.
    void reloadThemes();
    // Re-reads the stored name; `theme` tells whether it names a listed theme.
    void reloadThemeArray();
    // Whether the theme holds every required image; the missing ones are left in missingImages.
    bool IsThemeComplete(const std::string& name);
    // The "Error" alert naming each image the last check found missing.
    void themeIncomplete(const std::string& name);

    const std::vector<std::string>& themes() const { return themesArray; }
    ui::TableView* table() const { return homeTable.get(); }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    ThemeView(ui::Rect frame, AppServices& services) : ui::View(frame), services_(services) {}
    const char* key() const { return Notification ? "NotificationTheme" : "Theme"; }
    std::string readStoredName() const;
    // The theme shown at `row`, or "" when the folder changed under the table.
    std::string themeAt(int row) const;

    std::shared_ptr<ui::TableView> homeTable;
    std::vector<std::string> themesArray;
    std::string themeString;
    std::string themeNeeded;
    bool theme = false;
    bool completeTheme = false;
    bool completeTheme2 = false;
    bool Notification = false;
    std::vector<std::string> missingImages;
    std::string imagesString;
    ThemeViewController* parentController = nullptr;
    AppServices& services_;
};

class ThemeViewController : public ui::ViewController {
    UI_OBJECT(ThemeViewController)

  public:
    // `services` must outlive the controller.
    static std::shared_ptr<ThemeViewController> create(AppServices& services);
    // Stores the mode and hands it to the view, making the view first if needed.
    void setNotificationSection(bool notification);
    void loadView() override;

  private:
    explicit ThemeViewController(AppServices& services) : services_(services) {}
    bool notificationSection_ = false;
    AppServices& services_;
};

}  // namespace togglepane
