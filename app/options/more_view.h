// The options screen's view, for both settings types. Type 1 ("TGP Options"): the add-on's status-bar,
// launch and window options in three sections. Type 0 ("SYS Options"): the permission repair and carrier
// name buttons above one section of system options. The rows are built once, when the view is made.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/command.h"
#include "options/icon_switch_cell.h"
#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class MoreView : public ui::View,
                 public ui::TableDataSource,
                 public ui::TableDelegate,
                 public ui::AlertDelegate {
    UI_OBJECT(MoreView)

  public:
    static constexpr const char* kFixTitle = "Fix User Dir Permissions";
    static constexpr const char* kFixMessage =
        "WARNING: Do not run this option if you have no problems!\n\nApps run as user mobile. Some apps and "
        "themes are not updated for this. Even iTunes backup sync sometimes has a bug with this.\n\nSymptoms "
        "include\n -Mail app crashing\n -Notes not saving\n -Other things.\n\n This button sets the Library "
        "and "
        "Media dirs to user 'mobile' with all 755 permissions (all music is skipped). You can rerun this as "
        "often as you need like after installing new themes or such.";
    static constexpr const char* kCarrierTitle = "Carrier Name";
    static constexpr const char* kCarrierMessage = "Enter carrier name. Delete to return to default carrier.";

    // `type`: true for the window options, false for the system options. `services` must outlive the view.
    static std::shared_ptr<MoreView> create(ui::Rect frame, bool type, AppServices& services);

    // The device counts as an iPad only when its model string is exactly "iPad".
    static bool isIpad();
    // The fifteen repair commands, in the order they run.
    static const std::vector<foundation::shell::Command>& permissionFixCommands();

    // The two button actions and the repair itself.
    void FixUserdirPermissionsPressed();
    void SetCustomCarrierText();
    void FixUserdirPermissions();

    void willPresentAlertView(ui::Alert& alert) override;
    // Buttons counted from 0 (the platform's form) and from 1 (the older form, which dismisses first).
    void alertViewClickedButtonAtIndex(ui::Alert& alert, int index) override;
    void alertSheetButtonClicked(ui::Alert& alert, int number) override;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& table, int section) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

    ui::TableView& table() const { return *homeTable; }
    const std::vector<std::shared_ptr<IconSwitchCell>>& rows() const { return SwitchArray; }
    int rowCount() const { return RowCount; }
    int screen() const { return Screen; }
    int alertViewMode() const { return AlertViewMode; }
    ui::TextField* carrierField() const { return alertTextField.get(); }

  private:
    MoreView(ui::Rect frame, AppServices& services) : ui::View(frame), services_(services) {}
    void initTogglepaneCells();
    void initSystemCells();
    void addRow(const char* label);
    int statusbarRows() const;
    // The array index of a table position, or -1 when there is no row there.
    int rowIndex(ui::IndexPath indexPath) const;
    void answerAlert(int index);
    void answerCarrierAlert(int index);

    std::shared_ptr<ui::TableView> homeTable;
    int Screen = 0;  // 1 once the permission-fix alert was shown
    int RowCount = 0;
    std::vector<std::shared_ptr<IconSwitchCell>> SwitchArray;  // the table shows these very rows
    bool TogglepaneOnlyMode = false;
    std::shared_ptr<ui::TextField> alertTextField;  // only while the carrier alert is up
    int AlertViewMode = 0;                          // which alert is up: 1 carrier name, 0 permission fix
    AppServices& services_;
};

}  // namespace togglepane
