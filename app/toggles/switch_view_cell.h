// One row of the toggle list: the toggle's name, its image from the window theme in the row's state, and the
// switch that enables or disables the toggle in the row's list at once.
#pragma once
#include <memory>
#include <string>

#include "services/app_services.h"
#include "ui/ui.h"

namespace togglepane {

class SwitchViewCell : public ui::TableCell {
    UI_OBJECT(SwitchViewCell)

  public:
    // `services` must outlive the row.
    static std::shared_ptr<SwitchViewCell> create(ui::Rect frame, bool state, const std::string& name,
                                                  AppServices& services);

    // YES: the row writes "NotificationToggles"; NO: "Toggles".
    void setIsNotification(bool notification) { Notification = notification ? 1 : 0; }
    // Picks the image for the switch's state: the stored window theme's pair, then the "Default" theme's,
    // then the bundle's blank image.
    void updateImages();
    // Applies the user's flip to the stored list.
    void switchAction();

    ui::Switch& switchControl() const { return *Switch; }
    const std::string& iconString() const { return IconString; }

  private:
    SwitchViewCell(ui::Rect frame, AppServices& services) : ui::TableCell({}, frame), services_(services) {}

    std::shared_ptr<ui::Switch> Switch;
    std::string appName;
    std::shared_ptr<ui::ImageView> ImageView;
    std::string IconString;
    std::string themeString;
    unsigned char Notification = 0;
    AppServices& services_;
};

}  // namespace togglepane
