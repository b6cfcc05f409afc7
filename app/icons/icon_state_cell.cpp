#include "icons/icon_state_cell.h"

#include "icons/hide_library.h"

namespace togglepane {

std::shared_ptr<IconStateCell> IconStateCell::create(const std::string&, const std::string& reuseIdentifier,
                                                     AppServices& services) {
    auto cell = make(reuseIdentifier, services);
    cell->buildSwitchRow();
    return cell;
}

void IconStateCell::setBundleId(const std::string& displayId) {
    BundleId = displayId;
    showItem(displayId);
    // Without the library nothing reads as hidden, so every switch shows on.
    Switch->setOn(!hide::IsIconHiddenDisplayId(BundleId), false);
}

void IconStateCell::buttonPushed(ui::Switch& sender) {
    const bool changed = sender.isOn() ? UnHideIconViaDisplayId(BundleId) : HideIconViaDisplayId(BundleId);
    // A refusal is silent: the switch stays where the user put it until the row is bound again.
    if (changed) services_.setNeedsIconReload();
}

bool IconStateCell::HideIconViaDisplayId(const std::string& displayId) {
    return hide::HideIconViaDisplayId(displayId);
}

bool IconStateCell::UnHideIconViaDisplayId(const std::string& displayId) {
    return hide::UnHideIconViaDisplayId(displayId);
}

}  // namespace togglepane
