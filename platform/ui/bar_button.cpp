/*
 * Builds navigation-bar buttons and the navigation item that holds them. Every setter stores its
 * value and then calls detail::noteChange, which bumps the change sequence and queues at most one
 * notice to the front ends' change listeners. tap runs the action only while the button is
 * enabled. NavigationItem's setters ignore their animated flag.
 */
#include "bar_button.h"

#include "internal.h"

namespace ui {

std::shared_ptr<BarButton> BarButton::create(std::string title, BarButtonStyle style,
                                             std::function<void()> action) {
    return make(std::move(title), style, std::move(action));
}

BarButton::BarButton(std::string title, BarButtonStyle style, std::function<void()> action)
    : title_(std::move(title)), style_(style), action_(std::move(action)), id_(detail::newElementId('b')) {}

void BarButton::setTitle(std::string title) {
    title_ = std::move(title);
    detail::noteChange();
}
void BarButton::setStyle(BarButtonStyle style) {
    style_ = style;
    detail::noteChange();
}
void BarButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    detail::noteChange();
}

void BarButton::tap() {
    // The dispatcher refuses a tap on a disabled button before it gets here, so this check only
    // matters for direct callers.
    if (!enabled_) return;
    auto action = action_;  // the action may retitle or replace this button
    if (action) action();
}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    detail::noteChange();
}
void NavigationItem::setLeftBarButton(std::shared_ptr<BarButton> button, bool) {
    left_ = std::move(button);
    detail::noteChange();
}
void NavigationItem::setRightBarButton(std::shared_ptr<BarButton> button, bool) {
    right_ = std::move(button);
    detail::noteChange();
}
void NavigationItem::setHidesBackButton(bool hides, bool) {
    hidesBack_ = hides;
    detail::noteChange();
}

}  // namespace ui
