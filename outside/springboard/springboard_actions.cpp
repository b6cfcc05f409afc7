// What the user's actions do: the page's events and the text form's commands, and the table of what a tap
// on each element of the window or widget does.
#include <algorithm>

#include "foundation/notify.h"
#include "springboard.h"
#include "toggle_actions.h"

namespace springboard {
namespace {

using foundation::Result;
using json = nlohmann::json;

// Why an action was refused, as the text form and the page's notice say it.
foundation::Error refused(std::string why) {
    // Every refusal carries the same InvalidArgument code, so the reason string is the only thing
    // that tells one refusal from another.
    return foundation::Error::make(foundation::ErrorCode::InvalidArgument, "", std::move(why));
}

// Holds only when the first prefix.size() characters match; a text shorter than the prefix fails,
// e.g. "tog" against "toggle:".
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Built once on first use and scanned in order by tap(); entries that take an argument end in ':'
// and match as prefixes, so "toggle:Wi-Fi" runs switchToggle("Wi-Fi").
const std::vector<SpringBoard::Action>& SpringBoard::actions() {
    static const std::vector<Action> table = {
        {"statusbar", false, &SpringBoard::openWindow},
        {"close", false, &SpringBoard::close},
        {"page", false, &SpringBoard::turnPage},
        {"toggle:", true, &SpringBoard::switchToggle},
        {"launch:", true, &SpringBoard::launch},
        {"command:", true, &SpringBoard::runCommand},
        {"settings", false, &SpringBoard::openSettings},
        {"refresh", false, &SpringBoard::refresh},
        {"dock", false, &SpringBoard::turnDockPage},
        {"respring", false, &SpringBoard::respring},
        {"power", false, &SpringBoard::lock},
        {"unlock", false, &SpringBoard::unlock},
    };
    return table;
}

Result<void> SpringBoard::tap(const std::string& action) {
    if (action.empty()) return refused("nothing to tap");
    // While locked, only "unlock" gets through; every other action is refused before the table is
    // searched.
    if (locked_ && action != "unlock") return refused("the device is locked");
    // Cleared only after the tap passes the checks above, so a refused tap leaves the previous
    // notice showing.
    message_.clear();
    for (const Action& entry : actions()) {
        if (entry.takesArgument && startsWith(action, entry.name))
            return (this->*entry.run)(action.substr(std::string_view(entry.name).size()));
        if (!entry.takesArgument && action == entry.name) return (this->*entry.run)("");
    }
    return refused("no such action: " + action);
}

// Text commands name things as the user sees them: a toggle, a button's title, an icon's name.
Result<void> SpringBoard::tapByName(const std::string& name) {
    // An open window takes precedence over the widget; with neither open, the layout is empty and
    // the name is looked up among the home screen's icons instead.
    auto layout = window_.isOpen() ? windowLayout() : widgetLayout();
    if (layout) {
        for (const Element& e : layout->elements) {
            if (e.action.empty()) continue;
            // The first element in layout order that matches wins; a command button also answers
            // to its title, with substr(8) dropping "command:".
            if (e.text == name || e.id == name || e.action == name ||
                (startsWith(e.id, "command:") && commandTitle(e.id.substr(8)) == name))
                return tap(e.action);
        }
        return refused("no such element in the window: " + name);
    }
    if (name == "statusbar" || name == "status bar") return tap("statusbar");
    // Only the current page's icons count: on page 2 that is indices 32 to 47. Dock icons match
    // from any page.
    const std::size_t first = std::size_t(page_) * kIconsPerPage;
    for (std::size_t i = first; i < state_.icons.size() && i < first + kIconsPerPage; ++i)
        if (state_.icons[i].name == name || state_.icons[i].id == name)
            return tap("launch:" + state_.icons[i].id);
    for (const Icon& icon : state_.dock)
        if (icon.name == name || icon.id == name) return tap("launch:" + icon.id);
    return refused("no such icon on this page: " + name);
}

Result<void> SpringBoard::openWindow(const std::string&) {
    if (locked_) return refused("the device is locked");
    // These refusals return success with a notice rather than an error, so the front ends show the
    // message instead of a failure; the disabled check comes first, so its message wins.
    if (state_.window.disabled) {
        message_ = "The window is disabled (\"Disable Window\")";
        return {};
    }
    if (landscape_ && state_.window.noLandscape) {
        message_ = "The window does not open in landscape (\"Disable Landscape\")";
        return {};
    }
    if (statusBar_.inCall() && !state_.window.allowInCall) {
        message_ = "The window does not open during a call (\"Allow Launch In Call\")";
        return {};
    }
    // Anything already open is closed first, so the window opens on its own.
    closeAll();
    window_.open();
    // The daemon brings the SSH marker up to date; the poll shows the answer (or that none came).
    for (const Toggle& toggle : state_.window.toggles) {
        const ToggleBehaviour b = behaviourOf(toggle);
        if (!b.refresh.empty()) foundation::ignore(foundation::notifyPost(b.refresh));
    }
    // Read after the refresh posts go out; their answers arrive later through the polling started
    // next.
    foundation::ignore(window_.read(state_.window.toggles));  // freshly open: every state is news
    startPolling();
    return {};
}

Result<void> SpringBoard::openWidget() {
    if (locked_) return refused("the device is locked");
    if (!state_.widget.available) {
        message_ = state_.version < 5.0 ? "There is no notification centre before iOS 5"
                                        : "The widget is off (\"Disable Toggles\")";
        return {};
    }
    closeAll();
    widget_.open();
    // Without "Refresh On Show" the widget shows its last read states; only its first opening
    // forces a read.
    if (state_.widget.refreshOnShow || !widget_.hasRead())
        foundation::ignore(widget_.read(state_.widget.toggles));  // what shows is news either way
    return {};
}

Result<void> SpringBoard::launch(const std::string& displayId) {
    std::string name = displayId;
    // A later list overrides an earlier one, so the name comes from the last icon with this
    // identifier and a non-empty name, falling back to the identifier itself.
    for (const auto* list : {&state_.icons, &state_.dock, &state_.window.dock, &state_.widget.dock})
        for (const Icon& icon : *list)
            if (icon.id == displayId && !icon.name.empty()) name = icon.name;
    closeAll();
    // Only the settings application actually launches; any other identifier just leaves a notice.
    if (displayId != kApplicationId) {
        message_ = name + " opens only on a device";
        return {};
    }
    if (!launcher_) {
        message_ = name + " started";
        return {};
    }
    foundation::Result<std::string> url = launcher_(displayId);
    // A failed launch becomes a notice and the tap still succeeds.
    if (!url) {
        message_ = name + " could not be started: " + url.error().message();
        return {};
    }
    message_ = name + " started";
    if (!url->empty()) {
        openedUrl_ = *url;
        // The sequence rises on each launch that returns an address, so opening the same address
        // twice is still a new opening.
        ++openedSeq_;
    }
    return {};
}

Result<void> SpringBoard::close(const std::string&) {
    closeAll();
    return {};
}

Result<void> SpringBoard::turnPage(const std::string&) {
    // Only the window has pages to turn; with the window closed this does nothing.
    if (auto layout = windowLayout()) window_.turnPage(layout->pages);
    return {};
}

Result<void> SpringBoard::switchToggle(const std::string& name) {
    const Toggle* toggle = findToggle(name);
    // With no panel open, even a known toggle is refused with the same "no such toggle" message.
    if (!toggle || (!window_.isOpen() && !widget_.isOpen())) return refused("no such toggle: " + name);
    // The panel is noted before the tap, because the tap and the re-read come first.
    const bool widget = inWidget();
    // What was posted is the daemon's business; the poll shows its answer.
    foundation::ignore(springboard::tapToggle(*toggle));
    // The user's own tap shows at once where the state is ours; the daemon's answer comes with the poll.
    refreshToggleStates();
    // Only the widget starts polling here; the window started its own polling when it opened.
    if (widget) startPolling();
    return {};
}

Result<void> SpringBoard::runCommand(const std::string& command) {
    // Only exact entries of the user's command list are posted.
    if (std::find(state_.commands.begin(), state_.commands.end(), command) == state_.commands.end())
        return refused("no such command: " + command);
    foundation::ignore(foundation::notifyPost(command));  // a post has no answer, as on a device
    return {};
}

Result<void> SpringBoard::openSettings(const std::string&) {
    return launch(kApplicationId);
}

Result<void> SpringBoard::refresh(const std::string&) {
    // With no panel open, inWidget() is false, so the window's toggles are refreshed.
    for (const Toggle& toggle : inWidget() ? state_.widget.toggles : state_.window.toggles)
        if (auto b = behaviourOf(toggle); !b.refresh.empty())
            foundation::ignore(foundation::notifyPost(b.refresh));  // the poll shows the answer
    refreshToggleStates();
    startPolling();
    return {};
}

Result<void> SpringBoard::turnDockPage(const std::string&) {
    const bool widget = inWidget();
    const auto& dock = widget ? state_.widget.dock : state_.window.dock;
    if (dock.empty()) return refused("the dock is empty");
    (widget ? widget_ : window_).turnDockPage(dock.size());
    return {};
}

Result<void> SpringBoard::respring(const std::string&) {
    closeAll();
    foundation::ignore(foundation::notifyPost("com.togglepane.respring"));  // no answer, as on a device
    message_ = "Respringing…";
    return {};
}

Result<void> SpringBoard::lock(const std::string&) {
    closeAll();
    locked_ = true;
    return {};
}

Result<void> SpringBoard::unlock(const std::string&) {
    locked_ = false;
    return {};
}

// Each press undoes one level: it unlocks, else closes an open panel, else returns to the first
// page.
Result<void> SpringBoard::goHome() {
    message_.clear();
    if (locked_)
        locked_ = false;
    else if (window_.isOpen() || widget_.isOpen())
        closeAll();
    else
        page_ = 0;
    return {};
}

// A long press on a toggle: its page of the system's Settings, which opens over the window as an
// application does; the toggle itself stays as it is.
Result<void> SpringBoard::hold(const std::string& toggleName) {
    if (locked_) return refused("the device is locked");
    // A long press needs an open panel and a toggle whose behaviour names a hold page; otherwise
    // it is refused.
    if (!window_.isOpen() && !widget_.isOpen()) return refused("no window is open");
    const Toggle* toggle = findToggle(toggleName);
    if (!toggle) return refused("no such toggle: " + toggleName);
    const std::string page = behaviourOf(*toggle).holdPage;
    if (page.empty()) return refused(toggleName + " has no hold action");
    closeAll();
    message_ = "Settings \u203a " + page + " opens only on a device";
    return {};
}

// A call begins or ends. A window that may not show during a call goes, as a call's screen covers it.
void SpringBoard::toggleCall() {
    statusBar_.toggleCall();
    // The window closes only as a call begins; the widget stays open.
    if (statusBar_.inCall() && window_.isOpen() && !state_.window.allowInCall) closeAll();
}

Result<void> SpringBoard::showPage(const json& event) {
    auto it = event.find("page");
    if (it == event.end() || !it->is_number_integer()) return refused("a page event needs a page number");
    const int page = it->get<int>();
    // The refusal counts pages from one: index 5 is reported as "no such page: 6".
    if (page < 0 || page >= iconPages()) return refused("no such page: " + std::to_string(page + 1));
    page_ = page;
    return {};
}

Result<void> SpringBoard::dispatch(const json& event) {
    if (!event.is_object() || !event.contains("type") || !event["type"].is_string())
        return refused("an event needs a type");
    const std::string type = event["type"];
    // A missing or non-string key reads as "", which is what the "action" test below relies on.
    auto text = [&](const char* key) {
        auto it = event.find(key);
        return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    Result<void> done;
    if (type == "tap") {
        done = !text("action").empty() ? tap(text("action")) : tapByName(text("name"));
    } else if (type == "window" || type == "statusbar") {
        message_.clear();
        done = openWindow();
    } else if (type == "widget" || type == "pull") {
        message_.clear();
        // A pull with no widget available opens the window instead.
        done = type == "pull" && !state_.widget.available ? openWindow() : openWidget();
    } else if (type == "close") {
        closeAll();
    } else if (type == "home") {
        done = goHome();
    } else if (type == "page") {
        // A refused page event returns before changed(); every other branch notifies listeners
        // even when `done` holds a refusal.
        if (auto shown = showPage(event); !shown) return shown;
    } else if (type == "hold") {
        message_.clear();
        const std::string action = text("action");
        // The hold target comes from a "toggle:" action, e.g. "toggle:Wi-Fi" gives "Wi-Fi", or
        // else from the "name" key.
        done = hold(startsWith(action, "toggle:") ? action.substr(7) : text("name"));
    } else if (type == "call") {
        toggleCall();
    } else if (type == "rotate") {
        landscape_ = !landscape_;
        // Only turning into landscape can close the window; turning back leaves everything as it
        // is.
        if (landscape_ && window_.isOpen() && state_.window.noLandscape) closeAll();
    } else {
        return refused("unknown event: " + type);
    }
    changed();
    return done;
}

}  // namespace springboard
