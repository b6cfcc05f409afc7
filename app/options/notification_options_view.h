// The notification options screen's view: one section of six option rows with icons. A row is made afresh
// each time the table asks for it, so scrolling a row away and back shows what is stored now.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/ui.h"

namespace togglepane {

class NotificationOptionsView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
    UI_OBJECT(NotificationOptionsView)

  public:
    static std::shared_ptr<NotificationOptionsView> create(ui::Rect frame);
    void setParentViewController(ui::ViewController* controller) { parentController = controller; }

    ui::TableView& table() const { return *homeTable; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    explicit NotificationOptionsView(ui::Rect frame) : ui::View(frame) {}

    std::shared_ptr<ui::TableView> homeTable;
    ui::ViewController* parentController = nullptr;  // not owned
};

}  // namespace togglepane
