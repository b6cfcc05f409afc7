// The home menu: four sections of option switches and rows that open every other screen. The view is its
// table's data source and delegate; it keeps no data of its own.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "ui/ui.h"

namespace togglepane {

class StartViewController;

class StartView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
    UI_OBJECT(StartView)

  public:
    static std::shared_ptr<StartView> create(ui::Rect frame);
    void setParentViewController(StartViewController* controller) { parentController = controller; }

    ui::TableView& table() const { return *homeTable; }

    int numberOfSectionsInTableView(ui::TableView& table) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& table, int section) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    explicit StartView(ui::Rect frame);

    std::shared_ptr<ui::TableView> homeTable;
    StartViewController* parentController = nullptr;  // not owned
};

}  // namespace togglepane
