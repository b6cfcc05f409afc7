// The one row type for every yes/no option: a label and a switch, bound to its option by the label text.
// The option table (kOptions in icon_switch_cell.cpp) says how each option is read and what a change does.
#pragma once
#include <memory>
#include <string>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class IconSwitchCell : public ui::TableCell {
    UI_OBJECT(IconSwitchCell)

  public:
    // The row for the option labelled `label` (exact, case-sensitive). An unknown label gives an inert row
    // whose switch shows off. A change asks `services` (which must outlive the row) for what it needs.
    static std::shared_ptr<IconSwitchCell> create(const std::string& label, AppServices& services);

    ui::Switch& switchControl() const { return *Switch; }
    // The table the "Separate List" option reloads after a change (not owned).
    void setTableForCallback(ui::TableView* table) { Table = table; }

    // The generic flip: a key reading 1 gets "0", anything else "1"; synchronised; respring when asked.
    void toggleBooleanKeyState(const std::string& key, bool setRespring);
    // YES when the stored value reads as 1.
    static bool getBooleanKeyState(const std::string& key);
    // An alert titled "Hiding Icon" with one "OK" button.
    void showMessage(const std::string& text);
    // The icon hiding library's calls, the library opened by path for each.
    static bool HideIconViaDisplayId(const std::string& displayId);
    static bool UnHideIconViaDisplayId(const std::string& displayId);

    // The state an option's reader gives now (false for an unknown label); for screens and tests.
    static bool readOption(const std::string& label);
    static bool isKnownOption(const std::string& label);

  private:
    IconSwitchCell(std::string label, AppServices& services);
    void valueChanged();

    std::string label_;
    std::shared_ptr<ui::Switch> Switch;
    ui::TableView* Table = nullptr;
    AppServices& services_;
};

// Tells SpringBoard that one of its preference keys changed (through GraphicsServices, opened per call).
void PostSpringBoardPreferenceChange(const std::string& key);

}  // namespace togglepane
