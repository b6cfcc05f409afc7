// The theme list, for the pull-down window (NO) or the notification widget (YES).
// placeholder until its screen is built: a plain screen with its final title and creation interface.
#pragma once
#include <memory>

#include "ui/ui.h"

namespace togglepane {

class ThemeView : public ui::View {
  public:
    static std::shared_ptr<ThemeView> create(ui::Rect frame);
    void setNotificationSection(bool notification) { notificationSection_ = notification; }
    bool notificationSection() const { return notificationSection_; }

  private:
    using ui::View::View;
    bool notificationSection_ = false;
};

class ThemeViewController : public ui::ViewController {
  public:
    static std::shared_ptr<ThemeViewController> create();
    // Stores the mode and hands it to the view, making the view first if needed.
    void setNotificationSection(bool notification);
    void loadView() override;

  private:
    ThemeViewController() = default;
    bool notificationSection_ = false;
};

}  // namespace togglepane
