// The notification options screen's view: one section of six option rows with icons. A row is made afresh
// each time the table asks for it, so scrolling a row away and back shows what is stored now.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class NotificationOptionsView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
    UI_OBJECT(NotificationOptionsView)

  public:
    // `services` goes to the rows and must outlive the view.
    static std::shared_ptr<NotificationOptionsView> create(ui::Rect frame, AppServices& services);
    void setParentViewController(ui::ViewController* controller) { parentController = controller; }

    ui::TableView& table() const { return *homeTable; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    NotificationOptionsView(ui::Rect frame, AppServices& services) : ui::View(frame), services_(services) {}

    std::shared_ptr<ui::TableView> homeTable;
    ui::ViewController* parentController = nullptr;  // not owned
    AppServices& services_;
};

}  // namespace togglepane
