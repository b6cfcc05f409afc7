// Alerts: a title, a message and buttons over the window. Several can be shown; the most recent is in front
// and answers, the others wait behind it. While an alert shows, the window under it takes no other events.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/result.h"
#include "object.h"
#include "view.h"

namespace ui {

class Alert;

class AlertDelegate {
  public:
    virtual ~AlertDelegate() = default;
    // Buttons counted from 0. By default forwards to the older form below (counted from 1), so a delegate
    // that implements only the older form is still told.
    virtual void alertViewClickedButtonAtIndex(Alert& alert, int index) {
        alertSheetButtonClicked(alert, index + 1);
    }
    // The older form, buttons counted from 1. Handlers of this form dismiss the alert themselves
    // (dismissing twice is harmless).
    virtual void alertSheetButtonClicked(Alert& /*alert*/, int /*number*/) {}
    // Runs just before the alert appears, after show() has returned: the place to add a text field or to
    // move and resize the alert.
    virtual void willPresentAlertView(Alert& /*alert*/) {}
};

class Alert : public View {
    UI_OBJECT(Alert)

  public:
    // `delegate` is non-owning and may be nullptr (the buttons then only close the alert). The delegate must
    // outlive the alert's time on screen; screens cannot be popped while an alert shows.
    static std::shared_ptr<Alert> create(std::string title, std::string message, AlertDelegate* delegate,
                                         std::vector<std::string> buttonTitles);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    int addButtonWithTitle(std::string title);  // returns its index
    AlertDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertDelegate* delegate) { delegate_ = delegate; }

    // Queues the alert; it appears (willPresentAlertView) on the next pass of the run loop. Shown alerts are
    // kept alive until dismissed.
    void show();
    // Closes the alert without telling the delegate. Harmless when it is not showing.
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const;

    // The user pressed button `index` of this alert: the delegate is told, then the alert closes.
    // Refused (code Refused, the reason in the detail) when the alert has no such button or is not showing.
    foundation::Result<void> userPressButton(int index);

    // The alerts showing, front (answering) one first.
    static std::vector<std::shared_ptr<Alert>> visibleAlerts();
    // Closes every alert (used when the application ends, and by tests).
    static void dismissAll();

    std::string_view kind() const override { return "alert"; }
    void describe(nlohmann::json& out) const override;

  protected:
    Alert(std::string title, std::string message, AlertDelegate* delegate, std::vector<std::string> buttons);

  private:
    std::string title_;
    std::string message_;
    AlertDelegate* delegate_;
    std::vector<std::string> buttons_;
    bool presented_ = false;
};

}  // namespace ui
