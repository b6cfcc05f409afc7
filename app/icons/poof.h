// The hidden-icons screen's view: one IconStateCell per entry of the application list.
#pragma once
#include <memory>

#include "icons/apps_list_view.h"

namespace togglepane {

class Poof : public AppsListView {
    UI_OBJECT(Poof)

  public:
    static std::shared_ptr<Poof> create(ui::Rect frame);

    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;

  private:
    using AppsListView::AppsListView;
};

}  // namespace togglepane
