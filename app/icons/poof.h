// The hidden-icons screen's view: one IconStateCell per entry of the application list.
#pragma once
#include <memory>

#include "icons/apps_list_view.h"
#include "services/app_services.h"

namespace togglepane {

class Poof : public AppsListView {
    UI_OBJECT(Poof)

  public:
    // `services` goes to the rows and must outlive the view.
    static std::shared_ptr<Poof> create(ui::Rect frame, AppServices& services);

    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;

  private:
    Poof(ui::Rect frame, AppServices& services) : AppsListView(frame), services_(services) {}
    AppServices& services_;
};

}  // namespace togglepane
