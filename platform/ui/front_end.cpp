// The snapshot of the key window and the dispatcher of the front ends' events.
#include "front_end.h"

#include <atomic>
#include <map>

#include "alert.h"
#include "application.h"
#include "foundation/strings.h"
#include "front_end_queue.h"
#include "internal.h"
#include "navigation_controller.h"
#include "progress_hud.h"
#include "switch.h"
#include "table_view.h"
#include "text_field.h"
#include "web_view.h"
#include "window.h"

namespace ui {

namespace {
using json = nlohmann::json;

std::atomic<std::uint64_t> gNextId{1};
std::uint64_t gSeq = 1;
bool gNotifyScheduled = false;
int gNextHandle = 1;
std::map<int, std::function<void()>> gChangeListeners;
std::map<int, std::function<void(const std::string&)>> gOpenUrlListeners;
json gOpened = nullptr;
std::uint64_t gOpenedSeq = 0;

const char* styleName(BarButtonStyle s) {
    switch (s) {
        case BarButtonStyle::Plain:
            return "plain";
        case BarButtonStyle::Done:
            return "done";
        default:
            return "bordered";
    }
}

json barButtonJson(const std::shared_ptr<BarButton>& b) {
    if (!b) return nullptr;
    return {{"id", b->elementId()},
            {"title", b->title()},
            {"style", styleName(b->style())},
            {"enabled", b->isEnabled()}};
}

Rect absoluteFrame(const View& view) {
    Rect r = view.frame();
    for (View* p = view.superview(); p; p = p->superview()) {
        r.x += p->frame().x;
        r.y += p->frame().y;
    }
    return r;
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

std::string requireString(const json& event, const char* key, std::string& out) {
    auto it = event.find(key);
    if (it == event.end() || !it->is_string()) return std::string("missing field: ") + key;
    out = it->get<std::string>();
    return "";
}

bool readPath(const json& v, IndexPath& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        return false;
    out = {v[0].get<int>(), v[1].get<int>()};
    return true;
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

std::string dispatchEvent(const json& event) {
    if (!event.is_object()) return "event is not an object";
    std::string type;
    if (auto why = requireString(event, "type", type); !why.empty()) return why;
    auto& app = Application::shared();
    if (type == "home") {
        app.terminateWithSuccess();
        return "";
    }
    Window* windowPtr = app.keyWindow();
    if (!windowPtr) return "no key window";
    // Hold the window, and the screens on the stack, for the whole event: handlers may pop or release them.
    auto window = windowPtr->shared_from_this();
    window->layoutIfNeeded();
    NavigationController* navPtr = NavigationController::inWindow(window.get());
    std::shared_ptr<ViewController> navKeep = navPtr ? navPtr->shared_from_this() : nullptr;
    std::vector<std::shared_ptr<ViewController>> stack;
    if (navPtr) stack = navPtr->viewControllers();
    auto alerts = Alert::visibleAlerts();

    if (type == "alert") {
        std::string id;
        if (auto why = requireString(event, "id", id); !why.empty()) return why;
        if (alerts.empty()) return "no alert is showing";
        if (alerts.front()->elementId() != id) {
            for (auto& a : alerts)
                if (a->elementId() == id) return "alert is not in front: " + id;
            return "no such element: " + id;
        }
        auto index = event.find("index");
        if (index == event.end() || !index->is_number_integer()) return "missing field: index";
        return alerts.front()->userPressButton(index->get<int>());
    }
    if (type == "text") {
        std::string id, text;
        if (auto why = requireString(event, "id", id); !why.empty()) return why;
        if (auto why = requireString(event, "text", text); !why.empty()) return why;
        std::shared_ptr<View> found = alerts.empty() ? findView(*window, id) : findView(*alerts.front(), id);
        if (!found) return alerts.empty() ? "no such element: " + id : "an alert is showing";
        auto field = findAs<TextField>(found);
        if (!field) return "not a text field: " + id;
        field->becomeFirstResponder();
        field->userSetText(std::move(text));
        return "";
    }
    // The window under an alert takes no events, as on the device.
    if (!alerts.empty()) return "an alert is showing";

    if (type == "back") {
        if (!navPtr || navPtr->backTitle().empty()) return "nothing to go back to";
        navPtr->popViewController(true);
        return "";
    }
    std::string id;
    if (auto why = requireString(event, "id", id); !why.empty()) return why;
    if (type == "tap") {
        if (id == "back") {
            if (!navPtr || navPtr->backTitle().empty()) return "nothing to go back to";
            navPtr->popViewController(true);
            return "";
        }
        if (navPtr && !navPtr->isNavigationBarHidden() && navPtr->topViewController()) {
            auto& item = navPtr->topViewController()->navigationItem();
            for (auto button : {item.leftBarButton(), item.rightBarButton()})
                if (button && button->elementId() == id) {
                    if (!button->isEnabled()) return "button is disabled: " + id;
                    button->tap();
                    return "";
                }
        }
    }
    auto view = findView(*window, id);
    if (!view) return "no such element: " + id;
    for (View* v = view.get(); v; v = v->superview())
        if (v->isHidden()) return "element is hidden: " + id;

    if (type == "tap") {
        if (auto cell = findAs<TableCell>(view)) {
            IndexPath ip;
            if (auto table = tableOf(*cell, ip)) return table->userTapRow(ip);
        }
        if (findAs<Switch>(view)) return "a switch is flipped with the switch event";
        if (auto field = findAs<TextField>(view)) {
            field->becomeFirstResponder();
            return "";
        }
        view->touchesEnded();
        return "";
    }
    if (type == "switch") {
        auto sw = findAs<Switch>(view);
        if (!sw) return "not a switch: " + id;
        auto on = event.find("on");
        if (on == event.end() || !on->is_boolean()) return "missing field: on";
        // The cell and its table stay alive while the switch's action runs (it may reload the table).
        std::vector<std::shared_ptr<View>> chain;
        for (View* v = sw.get(); v; v = v->superview()) chain.push_back(v->shared_from_this());
        sw->userSetOn(on->get<bool>());
        return "";
    }
    if (type == "detail") {
        auto cell = findAs<TableCell>(view);
        IndexPath ip;
        auto table = cell ? tableOf(*cell, ip) : nullptr;
        if (!table) return "not a table row: " + id;
        return table->userTapAccessory(ip);
    }
    if (type == "move") {
        auto table = findAs<TableView>(view);
        if (!table) return "not a table: " + id;
        IndexPath from, to;
        if (!readPath(event.value("from", json()), from) || !readPath(event.value("to", json()), to))
            return "move needs from and to as [section, row]";
        return table->userMoveRow(from, to);
    }
    if (type == "scroll") {
        auto table = findAs<TableView>(view);
        if (!table) return "not a table: " + id;
        auto offset = event.find("offset");
        if (offset == event.end() || !offset->is_number()) return "missing field: offset";
        table->setContentOffset(offset->get<double>());
        return "";
    }
    if (type == "link") {
        auto web = findAs<WebView>(view);
        if (!web) return "not a web view: " + id;
        std::string url;
        if (auto why = requireString(event, "url", url); !why.empty()) return why;
        return web->userFollowLink(url);
    }
    return "unknown event type: " + type;
}
}  // namespace

namespace detail {

std::string newElementId(char prefix) {
    return prefix + std::to_string(gNextId++);
}

std::uint64_t changeSeq() {
    return gSeq;
}

void noteChange() {
    ++gSeq;
    if (gNotifyScheduled || gChangeListeners.empty()) return;
    gNotifyScheduled = true;
    // Through the front ends' queue: a page hears of a change even while the main thread pauses.
    postFromFrontEnd([] {
        gNotifyScheduled = false;
        auto listeners = gChangeListeners;  // a listener may remove itself
        for (auto& [handle, listener] : listeners)
            if (listener) listener();
    });
}

bool notifyOpenUrl(const std::string& url) {
    gOpened = {{"seq", ++gOpenedSeq}, {"url", url}};
    noteChange();
    auto listeners = gOpenUrlListeners;
    for (auto& [handle, listener] : listeners)
        if (listener) listener(url);
    return !listeners.empty();
}

std::string fileUrlPath(const std::string& devicePath) {
    return "/file" + foundation::percentEncoded(devicePath, "/");
}

json viewJson(const View& view) {
    json out = {{"id", view.elementId()},
                {"type", std::string(view.kind())},
                {"frame", frameJson(view.frame())},
                {"background", view.backgroundColor() ? json(view.backgroundColor()->hex()) : json(nullptr)},
                {"hidden", view.isHidden()}};
    view.describe(out);
    auto children = json::array();
    bool isTable = dynamic_cast<const TableView*>(&view) != nullptr;
    auto* cell = dynamic_cast<const TableCell*>(&view);
    for (auto& child : view.subviews()) {
        // Rows are written in the table's sections, a row's switch in its "switch" field.
        if (isTable && dynamic_cast<const TableCell*>(child.get())) continue;
        if (cell && child == cell->accessoryView() && dynamic_cast<const Switch*>(child.get())) continue;
        children.push_back(viewJson(*child));
    }
    out["children"] = std::move(children);
    return out;
}

}  // namespace detail

json snapshot() {
    Window* window = Application::shared().keyWindow();
    if (window) window->layoutIfNeeded();
    json out = {{"version", 1}, {"screen", {{"width", 320}, {"height", 480}}}};
    json nav = nullptr;
    if (auto* controller = NavigationController::inWindow(window);
        controller && !controller->isNavigationBarHidden() && controller->topViewController()) {
        Rect f = absoluteFrame(*controller->view());
        const auto& item = controller->topViewController()->navigationItem();
        std::string back = controller->backTitle();
        nav = {{"frame", detail::frameJson({f.x, f.y, f.w, 44})},
               {"title", item.title()},
               {"back", back.empty() ? json(nullptr) : json({{"id", "back"}, {"title", back}})},
               {"left", barButtonJson(item.leftBarButton())},
               {"right", barButtonJson(item.rightBarButton())},
               {"animated", controller->lastTransitionAnimated()},
               {"depth", controller->viewControllers().size()}};
    }
    out["nav"] = std::move(nav);
    auto views = json::array();
    if (window)
        for (auto& child : window->subviews()) views.push_back(detail::viewJson(*child));
    out["views"] = std::move(views);
    auto alerts = json::array();
    for (auto& alert : Alert::visibleAlerts()) {
        json a = {{"id", alert->elementId()}, {"frame", detail::frameJson(alert->frame())}};
        alert->describe(a);
        alerts.push_back(std::move(a));
    }
    out["alerts"] = std::move(alerts);
    auto hud = ProgressHud::current();
    out["hud"] = hud && hud->isShowing() ? json({{"text", hud->text()}}) : json(nullptr);
    out["opened"] = gOpened;
    out["seq"] = gSeq;
    return out;
}

std::string dispatch(const nlohmann::json& event) {
    // The main thread is in a pause (a screen loading under the progress overlay): like a sleeping main
    // thread it takes no events, but unlike one it says so rather than acting on them later.
    if (isMainThreadPaused()) return "the application is busy";
    // Nothing thrown by a malformed event or a handler crosses into the front end.
    try {
        return dispatchEvent(event);
    } catch (const std::exception& e) {
        return std::string("event failed: ") + e.what();
    } catch (...) {
        return "event failed";
    }
}

int addChangeListener(std::function<void()> listener) {
    int handle = gNextHandle++;
    gChangeListeners[handle] = std::move(listener);
    return handle;
}
void removeChangeListener(int handle) {
    gChangeListeners.erase(handle);
}

int addOpenUrlListener(std::function<void(const std::string&)> listener) {
    int handle = gNextHandle++;
    gOpenUrlListeners[handle] = std::move(listener);
    return handle;
}
void removeOpenUrlListener(int handle) {
    gOpenUrlListeners.erase(handle);
}

}  // namespace ui
