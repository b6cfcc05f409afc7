// The home menu: four sections of option switches and rows that open every other screen. The view is its
// table's data source and delegate; it keeps no data of its own.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class StartViewController;

class StartView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
    UI_OBJECT(StartView)

  public:
    // `services` goes to the option rows and to every screen a row opens.
    static std::shared_ptr<StartView> create(ui::Rect frame, AppServices& services);
    void setParentViewController(StartViewController* controller) { parentController = controller; }

    ui::TableView& table() const { return *homeTable; }

    int numberOfSectionsInTableView(ui::TableView& table) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& table, int section) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    StartView(ui::Rect frame, AppServices& services);

    std::shared_ptr<ui::TableView> homeTable;
    StartViewController* parentController = nullptr;  // not owned
    AppServices& services_;
};

}  // namespace togglepane
