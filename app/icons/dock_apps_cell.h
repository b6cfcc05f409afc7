// One row of the dock screen: the item's icon and name, and a switch that is on while the item is in the
// dock array under the row's preference key ("DockApps" or "NotificationDockApps").
#pragma once
#include <memory>
#include <string>

#include "icons/item_cell.h"
#include "services/app_services.h"

namespace togglepane {

class DockAppsCell : public SwitchItemCell {
    UI_OBJECT(DockAppsCell)

  public:
    static constexpr const char* kReuseIdentifier = "DockAppsCell";
    // The dock holds at most this many entries, in both variants and on every device.
    static constexpr int kMaxDockApps = 12;

    // `services` must outlive the row.
    static std::shared_ptr<DockAppsCell> create(const std::string& reuseIdentifier, AppServices& services);

    void setDockAppsKey(const std::string& key) { dockAppsKey = key; }
    const std::string& key() const { return dockAppsKey; }
    // Binds the row: name, icon, and the switch set to isAppOnDock without animation.
    void setBundleId(const std::string& displayId);
    bool isAppOnDock(const std::string& displayId) const;

    // On adds the entry unless the dock is full (then only a warning), off removes every occurrence; a stored
    // change asks for a respring at exit.
    void buttonPushed(ui::Switch& sender) override;

    // Despite the names these edit only the dock array: append, or remove every occurrence. Both store,
    // synchronize and answer YES.
    bool HideIconViaDisplayId(const std::string& displayId);
    bool UnHideIconViaDisplayId(const std::string& displayId);

  private:
    DockAppsCell(std::string reuseIdentifier, AppServices& services)
        : SwitchItemCell(std::move(reuseIdentifier)), services_(services) {}
    std::string dockAppsKey;
    AppServices& services_;
};

}  // namespace togglepane
