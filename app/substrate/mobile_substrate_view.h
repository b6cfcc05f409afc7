// The add-on screen's view: a red warning above a table of add-on switches, listed once when the view is
// made. The view is its table's data source and delegate.
#pragma once
#include <memory>
#include <vector>

#include "services/app_services.h"
#include "substrate/substrate_state_cell.h"
#include "ui/ui.h"

namespace togglepane {

class MobileSubstrateView : public ui::View, public ui::TableDataSource, public ui::TableDelegate {
    UI_OBJECT(MobileSubstrateView)

  public:
    static constexpr const char* kWarning =
        "WARNING ---- WARNING --- WARNING:\nThis toggles mobile substrate addons. Disabling addons like "
        "winterboard may make the iPhone reboot randomly, a few minutes later. This screen is provided for "
        "debugging memory or compatibility problems. You should only use this for debug purposes. Never "
        "uninstall a dylib in disabled state. Always enable it prior to uninstalling.";

    // `services` goes to the rows and must outlive the view.
    static std::shared_ptr<MobileSubstrateView> create(ui::Rect frame, AppServices& services);

    // (Re)builds the rows from the add-on directory; returns how many there are.
    int LoadApplications();

    ui::TableView& table() const { return *homeTable; }
    const std::vector<std::shared_ptr<SubstrateStateCell>>& rows() const { return SubstrateListing; }

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView& table,
                                                         ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;

  private:
    MobileSubstrateView(ui::Rect frame, AppServices& services) : ui::View(frame), services_(services) {}

    std::shared_ptr<ui::TableView> homeTable;
    // The table shows these very rows, so a switch keeps the user's last choice while the screen lives.
    std::vector<std::shared_ptr<SubstrateStateCell>> SubstrateListing;
    AppServices& services_;
};

}  // namespace togglepane
