// One row of the hidden-icons screen: the item's icon and name, and a switch that is on while the icon shows
// on the home screen. The icon hiding library holds the state; the row asks it whenever it is bound.
#pragma once
#include <memory>
#include <string>

#include "icons/item_cell.h"
#include "services/app_services.h"

namespace togglepane {

class IconStateCell : public SwitchItemCell {
    UI_OBJECT(IconStateCell)

  public:
    static constexpr const char* kReuseIdentifier = "IconStateCell";
    // The row is bound only by setBundleId; `displayId` is not used. `services` must outlive the row.
    static std::shared_ptr<IconStateCell> create(const std::string& displayId,
                                                 const std::string& reuseIdentifier, AppServices& services);

    // Binds the row: name, icon, and the switch set from the library's state without animation.
    void setBundleId(const std::string& displayId);
    // Off hides the icon, on shows it; a change the library made asks for an icon reload at exit.
    void buttonPushed(ui::Switch& sender) override;

    static bool HideIconViaDisplayId(const std::string& displayId);
    static bool UnHideIconViaDisplayId(const std::string& displayId);

  private:
    IconStateCell(std::string reuseIdentifier, AppServices& services)
        : SwitchItemCell(std::move(reuseIdentifier)), services_(services) {}
    AppServices& services_;
};

}  // namespace togglepane
