// The toggle list: every installed toggle with its switch, enabled ones first in their stored order; rows can
// be dragged into a new order, which "Save" stores. The view is its table's data source and delegate.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class MainView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
    UI_OBJECT(MainView)

  public:
    // `services` goes to the rows and must outlive the view.
    static std::shared_ptr<MainView> create(ui::Rect frame, AppServices& services);

    // Stores the mode (NO window, YES widget), rebuilds the list and shows it in a new table.
    void setNotificationSection(bool notification);
    bool notificationSection() const { return Notification == 1; }

    // Rebuilds toggleArray from the toggle folder and the mode's stored list.
    void reloadArray();
    // Not switched off by its marker, and named in the mode's stored list (read now).
    bool toggleIsOn(const std::string& name) const;
    // Enters move mode, or leaves it and stores the enabled toggles in the shown order.
    void editOrder();

    const std::vector<std::string>& toggles() const { return toggleArray; }
    ui::TableView* table() const { return homeTable.get(); }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    void moveRowAtIndexPath(ui::TableView& table, ui::IndexPath from, ui::IndexPath to) override;
    ui::CellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& table,
                                                       ui::IndexPath indexPath) override;
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    MainView(ui::Rect frame, AppServices& services) : ui::View(frame), services_(services) {}
    void saveOrder();

    std::shared_ptr<ui::TableView> homeTable;
    std::vector<std::string> toggleArray;
    // The toggle folder could not be read: the rows are not what is installed, so no order is saved from
    // them.
    bool installedUnknown = false;
    unsigned char Notification = 0;
    AppServices& services_;
};

}  // namespace togglepane
