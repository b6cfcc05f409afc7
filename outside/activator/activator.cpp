// Activator's listener settings screen: the events a listener can be activated by, each with a checkmark
// when it is assigned to the listener. An event belongs to one listener at a time; assignments are kept in
// Activator's own preferences domain, "libactivator".
#include <array>
#include <memory>
#include <string>

#include "activator/LAListenerSettingsViewController.h"
#include "foundation/defaults.h"
#include "foundation/springboard_services.h"
#include "ui/table_view.h"

extern "C" void togglepane_register_class(const char* name, void* (*create)(), void (*destroy)(void*));

namespace {

struct Event {
    const char* group;
    const char* title;
    const char* name;
};

constexpr std::array<Event, 6> kEvents = {{
    {"Status Bar", "Swipe Down", "libactivator.statusbar.swipe.down"},
    {"Status Bar", "Double Tap", "libactivator.statusbar.double-tap"},
    {"Status Bar", "Hold", "libactivator.statusbar.hold"},
    {"Home Button", "Double Press", "libactivator.menu.press.double"},
    {"Home Button", "Long Press", "libactivator.menu.hold.short"},
    {"Motion", "Shake Device", "libactivator.motion.shake"},
}};

foundation::Defaults& store() {
    static foundation::Defaults defaults("libactivator");
    return defaults;
}

// The header names the listener as the user knows it, by its application's display name; its identifier
// ("com.marlowe.togglepane") is no name for a person and runs past the width of the screen.
std::string displayName(const std::string& listener) {
    if (listener.empty()) return "listener";
    if (auto name = foundation::SBSCopyLocalizedApplicationNameForDisplayIdentifier(listener)) return *name;
    return listener.substr(listener.rfind('.') + 1);
}

std::string assignmentKey(const Event& event) {
    return std::string("LAEventListener(") + event.name + ")";
}

class ListenerSettings : public LAListenerSettingsViewController,
                         public ui::TableDataSource,
                         public ui::TableDelegate {
    UI_OBJECT(ListenerSettings)

  public:
    static std::shared_ptr<ListenerSettings> create() { return make(); }

    void setListenerName(const std::string& name) override { listener_ = name; }
    const std::string& listenerName() const override { return listener_; }

    void loadView() override {
        table_ = ui::TableView::create({0, 0, 320, 412}, ui::TableViewStyle::Grouped);
        table_->setDataSource(this);
        table_->setDelegate(this);
        setView(table_);
    }

    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return int(kEvents.size()); }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int) override {
        return "Activate " + displayName(listener_) + " by";
    }

    std::shared_ptr<ui::TableCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        auto cell = ui::TableCell::create();
        if (path.row < 0 || path.row >= int(kEvents.size())) return cell;
        const Event& event = kEvents[path.row];
        cell->setText(std::string(event.group) + ": " + event.title);
        cell->setFont(ui::Font{"Helvetica", 15});
        if (assigned(event)) cell->setAccessoryType(ui::CellAccessoryType::Checkmark);
        return cell;
    }

    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override {
        if (path.row >= 0 && path.row < int(kEvents.size()) && !listener_.empty()) {
            const Event& event = kEvents[path.row];
            if (assigned(event)) {
                store().remove(assignmentKey(event));
            } else {
                store().setString(assignmentKey(event),
                                  listener_);  // takes the event from any other listener
            }
            foundation::ignore(store().synchronize());  // unsaved, the choice lasts for this run only
            table.reloadData();
        }
        table.deselectRowAtIndexPath(path, true);
    }

  private:
    ListenerSettings() = default;
    bool assigned(const Event& event) {
        auto value = store().object(assignmentKey(event));
        const std::string* text = value ? value->get<std::string>() : nullptr;
        return text && *text == listener_;
    }

    std::string listener_;
    std::shared_ptr<ui::TableView> table_;
};

void* createSettings() {
    return new LAListenerSettingsViewController::Holder(ListenerSettings::create());
}
void destroySettings(void* holder) {
    delete static_cast<LAListenerSettingsViewController::Holder*>(holder);
}

__attribute__((constructor)) void registerClasses() {
    togglepane_register_class("LAListenerSettingsViewController", createSettings, destroySettings);
}

}  // namespace
