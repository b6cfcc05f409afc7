// The dock screen's view: one DockAppsCell per entry of the application list, all editing the array under
// dockAppsKey ("DockApps" for the window, "NotificationDockApps" for the notification widget).
#pragma once
#include <memory>
#include <string>

#include "icons/apps_list_view.h"
#include "services/app_services.h"

namespace togglepane {

class DockApps : public AppsListView {
    UI_OBJECT(DockApps)

  public:
    static constexpr const char* kWindowKey = "DockApps";
    static constexpr const char* kNotificationKey = "NotificationDockApps";

    // `services` goes to the rows and must outlive the view.
    static std::shared_ptr<DockApps> create(ui::Rect frame, AppServices& services);

    // Picks the variant and rebuilds the list.
    void setNotificationSection(bool notification);
    bool notificationSection() const { return Notification; }
    const std::string& key() const { return dockAppsKey; }

    // Keeps, in order, the stored entries that the list now shown holds; stores them and asks for a respring.
    void checkApplications();
    // Fix Blanks: checkApplications, then the application ends (its exit path restarts the home screen).
    void fixPressed();

    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    DockApps(ui::Rect frame, AppServices& services) : AppsListView(frame), services_(services) {}
    std::string dockAppsKey = kWindowKey;
    bool Notification = false;
    AppServices& services_;
};

}  // namespace togglepane
