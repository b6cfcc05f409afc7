// A navigation-bar button: a title, a style and the action run when it is tapped.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "object.h"

namespace ui {

enum class BarButtonStyle { Plain, Bordered, Done };

class BarButton {
    UI_OBJECT(BarButton)

  public:
    static std::shared_ptr<BarButton> create(std::string title, BarButtonStyle style,
                                             std::function<void()> action);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    BarButtonStyle style() const { return style_; }
    void setStyle(BarButtonStyle style);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Runs the action (the front end's "tap" on the button).
    void tap();

    const std::string& elementId() const { return id_; }

  private:
    BarButton(std::string title, BarButtonStyle style, std::function<void()> action);
    std::string title_;
    BarButtonStyle style_;
    std::function<void()> action_;
    bool enabled_ = true;
    std::string id_;
};

// What a controller shows in the navigation bar while it is on top.
class NavigationItem {
  public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    const std::shared_ptr<BarButton>& leftBarButton() const { return left_; }
    void setLeftBarButton(std::shared_ptr<BarButton> button, bool animated = false);
    const std::shared_ptr<BarButton>& rightBarButton() const { return right_; }
    void setRightBarButton(std::shared_ptr<BarButton> button, bool animated = false);

    // Hides the back control while this item is on top (a left button still shows).
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides, bool animated = false);

  private:
    std::string title_;
    std::shared_ptr<BarButton> left_;
    std::shared_ptr<BarButton> right_;
    bool hidesBack_ = false;
};

}  // namespace ui
