// The dispatcher of the front ends' events: one handler per event type, each run where its event may act
// (anywhere, in the window even under an alert, on the screen, or on one element of it).
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "alert.h"
#include "application.h"
#include "front_end.h"
#include "front_end_queue.h"
#include "internal.h"
#include "navigation_controller.h"
#include "switch.h"
#include "table_view.h"
#include "text_field.h"
#include "web_view.h"
#include "window.h"

namespace ui {

namespace {
using json = nlohmann::json;
using detail::refused;
using foundation::Result;

foundation::Error malformed(std::string why) {
    return foundation::Error::make(foundation::ErrorCode::InvalidArgument, {}, std::move(why));
}

Result<std::string> requireString(const json& event, const char* key) {
    auto it = event.find(key);
    if (it == event.end() || !it->is_string()) return malformed(std::string("missing field: ") + key);
    return it->get<std::string>();
}

bool readPath(const json& v, IndexPath& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        return false;
    out = {v[0].get<int>(), v[1].get<int>()};
    return true;
}

std::shared_ptr<View> findView(View& root, const std::string& id) {
    if (root.elementId() == id) return root.shared_from_this();
    for (auto& child : root.subviews())
        if (auto found = findView(*child, id)) return found;
    return nullptr;
}

template <class T>
std::shared_ptr<T> findAs(const std::shared_ptr<View>& view) {
    return std::dynamic_pointer_cast<T>(view);
}

// The table that shows `cell` as one of its rows, and the row.
std::shared_ptr<TableView> tableOf(const TableCell& cell, IndexPath& ip) {
    auto* table = dynamic_cast<TableView*>(cell.superview());
    if (!table) return nullptr;
    auto path = table->indexPathForCell(&cell);
    if (!path) return nullptr;
    ip = *path;
    return std::static_pointer_cast<TableView>(table->shared_from_this());
}

// What a handler acts on. The window, the navigation stack and its screens are held for the whole event:
// handlers may pop or release them.
struct Event {
    explicit Event(const json& event) : event(event) {}
    const json& event;
    Window* window = nullptr;
    std::shared_ptr<View> windowKeep;
    NavigationController* nav = nullptr;
    std::shared_ptr<ViewController> navKeep;
    std::vector<std::shared_ptr<ViewController>> stack;
    std::vector<std::shared_ptr<Alert>> alerts;
    std::string id;              // Element handlers: the element's id
    std::shared_ptr<View> view;  // Element handlers: the element, shown
};

// Where an event may act, checked in this order before its handler runs.
enum class Scope {
    Application,  // needs no window
    Window,       // the key window, even under an alert (alert buttons, the alert's field)
    Screen,       // the key window when no alert covers it
    Element,      // one shown element of the screen, named by "id"
};

// The element named by the event's "id", when it is in the window and neither it nor a parent is hidden.
Result<void> findElement(Event& e) {
    auto id = requireString(e.event, "id");
    if (!id) return id.error();
    e.id = std::move(*id);
    e.view = findView(*e.window, e.id);
    if (!e.view) return refused("no such element: " + e.id);
    for (View* v = e.view.get(); v; v = v->superview())
        if (v->isHidden()) return refused("element is hidden: " + e.id);
    return {};
}

Result<void> pressHome(Event&) {
    Application::shared().terminateWithSuccess();
    return {};
}

Result<void> answerAlert(Event& e) {
    auto id = requireString(e.event, "id");
    if (!id) return id.error();
    if (e.alerts.empty()) return refused("no alert is showing");
    if (e.alerts.front()->elementId() != *id) {
        for (auto& a : e.alerts)
            if (a->elementId() == *id) return refused("alert is not in front: " + *id);
        return refused("no such element: " + *id);
    }
    auto index = e.event.find("index");
    if (index == e.event.end() || !index->is_number_integer()) return malformed("missing field: index");
    return e.alerts.front()->userPressButton(index->get<int>());
}

Result<void> setText(Event& e) {
    auto id = requireString(e.event, "id");
    if (!id) return id.error();
    auto text = requireString(e.event, "text");
    if (!text) return text.error();
    std::shared_ptr<View> found =
        e.alerts.empty() ? findView(*e.window, *id) : findView(*e.alerts.front(), *id);
    if (!found) return refused(e.alerts.empty() ? "no such element: " + *id : "an alert is showing");
    auto field = findAs<TextField>(found);
    if (!field) return refused("not a text field: " + *id);
    field->becomeFirstResponder();
    field->userSetText(std::move(*text));
    return {};
}

Result<void> goBack(Event& e) {
    if (!e.nav || e.nav->backTitle().empty()) return refused("nothing to go back to");
    e.nav->popViewController(true);
    return {};
}

// A tap names the back control, a bar button, or an element of the screen.
Result<void> tap(Event& e) {
    auto id = requireString(e.event, "id");
    if (!id) return id.error();
    if (*id == "back") return goBack(e);
    if (e.nav && !e.nav->isNavigationBarHidden() && e.nav->topViewController()) {
        auto& item = e.nav->topViewController()->navigationItem();
        for (auto button : {item.leftBarButton(), item.rightBarButton()})
            if (button && button->elementId() == *id) {
                if (!button->isEnabled()) return refused("button is disabled: " + *id);
                button->tap();
                return {};
            }
    }
    if (auto found = findElement(e); !found) return found;
    if (auto cell = findAs<TableCell>(e.view)) {
        IndexPath ip;
        if (auto table = tableOf(*cell, ip)) return table->userTapRow(ip);
    }
    if (findAs<Switch>(e.view)) return refused("a switch is flipped with the switch event");
    if (auto field = findAs<TextField>(e.view)) {
        field->becomeFirstResponder();
        return {};
    }
    e.view->touchesEnded();
    return {};
}

Result<void> flipSwitch(Event& e) {
    auto sw = findAs<Switch>(e.view);
    if (!sw) return refused("not a switch: " + e.id);
    auto on = e.event.find("on");
    if (on == e.event.end() || !on->is_boolean()) return malformed("missing field: on");
    // The cell and its table stay alive while the switch's action runs (it may reload the table).
    std::vector<std::shared_ptr<View>> chain;
    for (View* v = sw.get(); v; v = v->superview()) chain.push_back(v->shared_from_this());
    sw->userSetOn(on->get<bool>());
    return {};
}

Result<void> tapDetail(Event& e) {
    auto cell = findAs<TableCell>(e.view);
    IndexPath ip;
    auto table = cell ? tableOf(*cell, ip) : nullptr;
    if (!table) return refused("not a table row: " + e.id);
    return table->userTapAccessory(ip);
}

Result<void> moveRow(Event& e) {
    auto table = findAs<TableView>(e.view);
    if (!table) return refused("not a table: " + e.id);
    IndexPath from, to;
    if (!readPath(e.event.value("from", json()), from) || !readPath(e.event.value("to", json()), to))
        return malformed("move needs from and to as [section, row]");
    return table->userMoveRow(from, to);
}

Result<void> scroll(Event& e) {
    auto table = findAs<TableView>(e.view);
    if (!table) return refused("not a table: " + e.id);
    auto offset = e.event.find("offset");
    if (offset == e.event.end() || !offset->is_number()) return malformed("missing field: offset");
    table->setContentOffset(offset->get<double>());
    return {};
}

Result<void> followLink(Event& e) {
    auto web = findAs<WebView>(e.view);
    if (!web) return refused("not a web view: " + e.id);
    auto url = requireString(e.event, "url");
    if (!url) return url.error();
    return web->userFollowLink(*url);
}

struct Handler {
    Scope scope;
    Result<void> (*run)(Event&);
};

// The event types of SNAPSHOT.md.
const std::map<std::string, Handler, std::less<>>& handlers() {
    static const std::map<std::string, Handler, std::less<>> table = {
        {"home", {Scope::Application, pressHome}},
        {"alert", {Scope::Window, answerAlert}},
        {"text", {Scope::Window, setText}},
        {"back", {Scope::Screen, goBack}},
        {"tap", {Scope::Screen, tap}},
        {"switch", {Scope::Element, flipSwitch}},
        {"detail", {Scope::Element, tapDetail}},
        {"move", {Scope::Element, moveRow}},
        {"scroll", {Scope::Element, scroll}},
        {"link", {Scope::Element, followLink}},
    };
    return table;
}

// An unknown type is judged like an element's event, so that what the window would refuse anyway (no
// window, an alert, no such element) is what the front end hears first.
Result<void> unknownType(Event& e) {
    return malformed("unknown event type: " + e.event["type"].get<std::string>());
}

Result<void> dispatchEvent(const json& event) {
    if (!event.is_object()) return malformed("event is not an object");
    auto type = requireString(event, "type");
    if (!type) return type.error();
    auto found = handlers().find(*type);
    const Handler handler = found != handlers().end() ? found->second : Handler{Scope::Element, unknownType};
    Event e(event);
    if (handler.scope == Scope::Application) return handler.run(e);

    Window* window = Application::shared().keyWindow();
    if (!window) return refused("no key window");
    e.window = window;
    e.windowKeep = window->shared_from_this();
    window->layoutIfNeeded();
    e.nav = NavigationController::inWindow(window);
    if (e.nav) {
        e.navKeep = e.nav->shared_from_this();
        e.stack = e.nav->viewControllers();
    }
    e.alerts = Alert::visibleAlerts();
    if (handler.scope == Scope::Window) return handler.run(e);
    // The window under an alert takes no events, as on the device.
    if (!e.alerts.empty()) return refused("an alert is showing");
    if (handler.scope == Scope::Element)
        if (auto shown = findElement(e); !shown) return shown;
    return handler.run(e);
}

}  // namespace

Result<void> dispatch(const nlohmann::json& event) {
    // The main thread is in a pause (a screen loading under the progress overlay): like a sleeping main
    // thread it takes no events, but unlike one it says so rather than acting on them later.
    if (isMainThreadPaused()) return refused("the application is busy");
    // Nothing thrown by a malformed event or a handler crosses into the front end.
    try {
        return dispatchEvent(event);
    } catch (const std::exception& e) {
        return malformed(std::string("event failed: ") + e.what());
    } catch (...) {
        return malformed("event failed");
    }
}

std::string refusalText(const Result<void>& result) {
    return result ? std::string() : result.error().message();
}

}  // namespace ui
