/*
 * Keeps the shown alerts in one process-wide list that also keeps them alive, and answers
 * visibility, presses and dismissal from it. show appends the alert and posts a task that tells
 * the delegate willPresentAlertView on a later pass, at most once per alert. A press tells the
 * delegate and then dismisses; dismissal removes the alert from the list and takes the focus from
 * a text field inside it.
 */
#include "alert.h"

#include <algorithm>
#include <cmath>

#include "foundation/runloop.h"
#include "internal.h"
#include "text_field.h"

namespace ui {

namespace {
// Shown alerts in the order shown; the last one is in front.
std::vector<std::shared_ptr<Alert>>& shownAlerts() {
    static std::vector<std::shared_ptr<Alert>> alerts;
    return alerts;
}

// Depth first in subview order: a child is checked, then everything inside it, before its next
// sibling.
TextField* findField(const View& view) {
    for (auto& child : view.subviews()) {
        if (auto* field = dynamic_cast<TextField*>(child.get())) return field;
        if (auto* nested = findField(*child)) return nested;
    }
    return nullptr;
}

// The platform's alert box: 284 points wide, tall enough for its message and buttons, centred on the screen.
Rect defaultFrame(const std::string& message, std::size_t buttons) {
    // A newline or the 37th character on a line starts a new counted line. Example: 40 characters
    // with no newline give 1 line plus 1 for a non-empty message; with two buttons the height is
    // 50+40+54 = 144, so y = round((480-144)/2) = 168.
    std::size_t lines = 0, column = 0;
    for (char c : message) {
        if (c == '\n' || ++column > 36) {
            ++lines;
            column = 0;
        }
    }
    if (!message.empty()) ++lines;
    double height = 50 + 20.0 * double(lines) + (buttons > 2 ? 44.0 * double(buttons) : 54.0);
    height = std::min(height, 440.0);
    return {18, std::round((480 - height) / 2), 284, height};
}
}  // namespace

std::shared_ptr<Alert> Alert::create(std::string title, std::string message, AlertDelegate* delegate,
                                     std::vector<std::string> buttonTitles) {
    return make(std::move(title), std::move(message), delegate, std::move(buttonTitles));
}

Alert::Alert(std::string title, std::string message, AlertDelegate* delegate,
             std::vector<std::string> buttons)
    : View(defaultFrame(message, buttons.size()), 'a'),
      title_(std::move(title)),
      message_(std::move(message)),
      delegate_(delegate),
      buttons_(std::move(buttons)) {}

void Alert::setTitle(std::string title) {
    title_ = std::move(title);
    setNeedsDisplay();
}
void Alert::setMessage(std::string message) {
    message_ = std::move(message);
    setNeedsDisplay();
}
int Alert::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    setNeedsDisplay();
    return int(buttons_.size()) - 1;
}

bool Alert::isVisible() const {
    auto& alerts = shownAlerts();
    return std::any_of(alerts.begin(), alerts.end(), [&](auto& a) { return a.get() == this; });
}

void Alert::show() {
    // presented_ stays true, so an alert shown again after a dismissal is listed again but its
    // delegate is not told a second time.
    if (isVisible()) return;
    auto self = std::static_pointer_cast<Alert>(shared_from_this());
    shownAlerts().push_back(self);
    setNeedsDisplay();
    // The platform presents on its next pass, so whoever showed the alert can finish setting up first.
    std::weak_ptr<Alert> weak = self;
    foundation::RunLoop::main().post([weak] {
        auto alert = weak.lock();
        // An alert dismissed before this pass is no longer visible, so it never presents.
        if (!alert || alert->presented_ || !alert->isVisible()) return;
        alert->presented_ = true;
        if (alert->delegate_) alert->delegate_->willPresentAlertView(*alert);
        alert->setNeedsDisplay();
    });
}

void Alert::dismissWithClickedButtonIndex(int, bool) {
    auto& alerts = shownAlerts();
    auto it = std::find_if(alerts.begin(), alerts.end(), [&](auto& a) { return a.get() == this; });
    if (it == alerts.end()) return;
    // Erasing may drop the last reference while this method still uses the alert; keep holds it
    // until the method returns.
    auto keep = *it;
    alerts.erase(it);
    if (auto* field = findField(*this)) field->resignFirstResponder();
    setNeedsDisplay();
}

foundation::Result<void> Alert::userPressButton(int index) {
    if (index < 0 || index >= int(buttons_.size()))
        return detail::refused("no such button: " + std::to_string(index));
    if (!isVisible()) return detail::refused("alert is not showing");
    // The delegate may dismiss or release the alert; keep holds it through the dismissal, which
    // simply returns if the delegate has already dismissed it.
    auto keep = shared_from_this();
    if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
    return {};
}

std::vector<std::shared_ptr<Alert>> Alert::visibleAlerts() {
    // A copy of the list, reversed so that the front alert comes first.
    auto alerts = shownAlerts();
    std::reverse(alerts.begin(), alerts.end());
    return alerts;
}

void Alert::dismissAll() {
    // A copy is iterated because each dismissal erases from the shared list.
    auto alerts = shownAlerts();
    for (auto& a : alerts) a->dismissWithClickedButtonIndex(0, false);
}

void Alert::describe(nlohmann::json& out) const {
    out["title"] = title_;
    out["message"] = message_;
    if (auto* field = findField(*this))
        out["field"] = {{"id", field->elementId()},
                        {"text", field->text()},
                        {"frame", detail::frameJson(field->frame())}};
    else
        out["field"] = nullptr;
    auto buttons = nlohmann::json::array();
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons.push_back({{"index", i}, {"title", buttons_[i]}});
    out["buttons"] = std::move(buttons);
}

}  // namespace ui
