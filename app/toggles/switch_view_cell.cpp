#include "switch_view_cell.h"

#include <algorithm>
#include <vector>

#include "foundation/defaults.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "themes/theme_files.h"
#include "toggles/toggle_store.h"

namespace togglepane {
namespace {

constexpr const char* kPlaceholderImage = "/Applications/Togglepane.app/blank.png";

struct ImagePair {
    std::string on, off;
    bool exists() const { return foundation::files::exists(on) && foundation::files::exists(off); }
};

ImagePair themePair(const std::string& theme, const std::string& toggle) {
    std::string folder = themes::themePath(theme) + "/" + toggle;
    return {folder + "/on.png", folder + "/off.png"};
}

}  // namespace

std::shared_ptr<SwitchViewCell> SwitchViewCell::create(ui::Rect frame, bool state, const std::string& name,
                                                       AppServices& services) {
    auto cell = make(frame, services);
    cell->appName = name;
    cell->setText(name);
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    cell->Switch = ui::Switch::create({0, 0, 94, 27});
    cell->Switch->setBackgroundColor(ui::Color::clear());
    cell->Switch->setOn(state, false);
    // The cell owns the switch, so the switch's action must not own the cell.
    std::weak_ptr<SwitchViewCell> weak = cell;
    cell->Switch->onValueChanged = [weak](ui::Switch&) {
        if (auto self = weak.lock()) self->switchAction();
    };
    cell->setAccessoryView(cell->Switch);
    cell->updateImages();
    return cell;
}

void SwitchViewCell::updateImages() {
    // Both lists show the window theme's images.
    themeString = foundation::Defaults::standard().stringValue("Theme");
    const bool on = Switch->isOn();
    ImagePair chosen = themePair(themeString, appName);
    // A theme that lacks either image of the pair is passed over for this toggle.
    if (!chosen.exists()) chosen = themePair("Default", appName);
    if (chosen.exists())
        IconString = on ? chosen.on : chosen.off;
    else if (foundation::files::exists(kPlaceholderImage))
        IconString = kPlaceholderImage;

    // The blank standard image keeps the text clear of the icon drawn over it.
    setImage(ui::Image::named("blankimage.png"));
    if (ImageView) ImageView->removeFromSuperview();
    ImageView = ui::ImageView::create(ui::Rect{15, 8, 30, 30});
    if (!IconString.empty()) ImageView->setImageFile(IconString);
    addSubview(ImageView);
}

void SwitchViewCell::switchAction() {
    const char* key = toggles::listKey(Notification == 1);
    auto& defaults = foundation::Defaults::standard();
    // The stored list as it stands: items of other kinds (a number, a dictionary another tool wrote) keep
    // their places; only this toggle's name is added or removed.
    foundation::plist::Array list;
    if (auto stored = defaults.object(key))
        if (auto* array = stored->get<foundation::plist::Array>()) list = std::move(*array);
    const foundation::plist::Value name(appName);
    if (Switch->isOn()) {
        // A missing marker is the usual case, not a failure.
        foundation::ignore(foundation::files::remove(toggles::offMarkerPath(appName)));
        foundation::log("enabling toggle " + appName + " for " + key);
        list.push_back(name);  // a copy already there stays; only the first occurrence counts
    } else {
        foundation::log("disabling toggle " + appName + " for " + key);
        std::erase(list, name);
    }
    defaults.setObject(key, std::move(list));
    foundation::ignore(defaults.synchronize());  // a failed write is not reported to the user
    services_.setNeedsRespring();
    updateImages();
}

}  // namespace togglepane
