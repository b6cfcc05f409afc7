#include "icons/dock_apps_cell.h"

#include <algorithm>

#include "foundation/defaults.h"

namespace togglepane {
namespace {

foundation::Defaults& prefs() {
    return foundation::Defaults::standard();
}

// The stored array as it stands (an absent or non-array value reads as empty); elements of other kinds are
// kept and counted, so nothing the add-on may rely on is dropped by an edit here.
foundation::plist::Array storedDock(const std::string& key) {
    auto value = prefs().object(key);
    if (auto* array = value ? value->get<foundation::plist::Array>() : nullptr) return std::move(*array);
    return {};
}

void storeDock(const std::string& key, foundation::plist::Array dock) {
    prefs().setObject(key, std::move(dock));
    // A failed write leaves the old file whole; nothing more to do here.
    foundation::ignore(prefs().synchronize());
}

}  // namespace

std::shared_ptr<DockAppsCell> DockAppsCell::create(const std::string& reuseIdentifier,
                                                   AppServices& services) {
    auto cell = make(reuseIdentifier, services);
    cell->buildSwitchRow();
    return cell;
}

void DockAppsCell::setBundleId(const std::string& displayId) {
    BundleId = displayId;
    showItem(displayId);
    Switch->setOn(isAppOnDock(BundleId), false);
}

bool DockAppsCell::isAppOnDock(const std::string& displayId) const {
    auto dock = prefs().stringArray(dockAppsKey);
    return std::find(dock.begin(), dock.end(), displayId) != dock.end();
}

void DockAppsCell::buttonPushed(ui::Switch& sender) {
    const auto dock = storedDock(dockAppsKey);
    bool changed = false;
    if (!sender.isOn()) {
        changed = UnHideIconViaDisplayId(BundleId);
    } else if (int(dock.size()) >= kMaxDockApps) {
        // Stale entries count too, until Fix Blanks drops them. The switch is left as the user put it.
        services_.showMessageWithTitle(
            "You can only have a max of " + std::to_string(kMaxDockApps) + " icons in the dock at one time.",
            "Warning");
        return;
    } else {
        changed = HideIconViaDisplayId(BundleId);
    }
    if (changed) services_.setNeedsRespring();
}

bool DockAppsCell::HideIconViaDisplayId(const std::string& displayId) {
    auto dock = storedDock(dockAppsKey);
    dock.push_back(displayId);
    storeDock(dockAppsKey, std::move(dock));
    return true;
}

bool DockAppsCell::UnHideIconViaDisplayId(const std::string& displayId) {
    auto dock = storedDock(dockAppsKey);
    const foundation::plist::Value entry(displayId);
    dock.erase(std::remove(dock.begin(), dock.end(), entry), dock.end());
    storeDock(dockAppsKey, std::move(dock));
    return true;
}

}  // namespace togglepane
