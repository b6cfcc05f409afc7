// The app folders screen's view: one FolderCell per entry of the application list; a tap shows where the
// installation cache says the item is installed.
#pragma once
#include <memory>
#include <string>

#include "icons/apps_list_view.h"
#include "services/app_services.h"

namespace togglepane {

class Folder : public AppsListView {
    UI_OBJECT(Folder)

  public:
    // The path is shown through `services`, which must outlive the view.
    static std::shared_ptr<Folder> create(ui::Rect frame, AppServices& services);

    // The installation directory the cache records for `displayId` ("System" first, then "User"), read
    // afresh; "Unknown" when neither holds it, "" when its entry has no "Path".
    static std::string installationPathFor(const std::string& displayId);

    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    // Shows the alert "Path For <name>" with the path; the row stays selected (it shows no highlight).
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    Folder(ui::Rect frame, AppServices& services) : AppsListView(frame), services_(services) {}
    AppServices& services_;
};

}  // namespace togglepane
