// The snapshot of the key window, and the listeners the front ends register.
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
#include "window.h"

namespace ui {

namespace {
using json = nlohmann::json;

// One counter serves every element id, whatever its prefix, so no two elements share a number. It
// is atomic so ids stay distinct even if elements are made off the main thread.
std::atomic<std::uint64_t> gNextId{1};
// Written as the snapshot's "seq"; noteChange raises it on each change, so a front end can tell
// whether two snapshots may differ.
std::uint64_t gSeq = 1;
// Set while a notice is queued, so any number of changes before it runs give each listener one
// call.
bool gNotifyScheduled = false;
// Both listener maps draw handles from this one counter, so a handle is never in both maps.
int gNextHandle = 1;
std::map<int, std::function<void()>> gChangeListeners;
std::map<int, std::function<void(const std::string&)>> gOpenUrlListeners;
// The last URL given to notifyOpenUrl, with its own sequence number, or null until the first one;
// snapshot writes it as "opened".
json gOpened = nullptr;
std::uint64_t gOpenedSeq = 0;

const char* styleName(BarButtonStyle s) {
    switch (s) {
        case BarButtonStyle::Plain:
            return "plain";
        case BarButtonStyle::Done:
            return "done";
        // Bordered has no case of its own and takes the default.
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

// Adds each ancestor's origin and keeps the size. For example, a view at (10, 20) inside a
// superview at (0, 64) in the window gives (10, 84).
Rect absoluteFrame(const View& view) {
    Rect r = view.frame();
    for (View* p = view.superview(); p; p = p->superview()) {
        r.x += p->frame().x;
        r.y += p->frame().y;
    }
    return r;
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
    // The sequence still rises when no listener is registered; only the notice is skipped.
    if (gNotifyScheduled || gChangeListeners.empty()) return;
    gNotifyScheduled = true;
    // Through the front ends' queue: a page hears of a change even while the main thread pauses.
    postFromFrontEnd([] {
        // Cleared before the listeners run, so a change a listener makes queues a fresh notice
        // instead of being lost.
        gNotifyScheduled = false;
        auto listeners = gChangeListeners;  // a listener may remove itself
        for (auto& [handle, listener] : listeners)
            if (listener) listener();
    });
}

bool notifyOpenUrl(const std::string& url) {
    // The sequence number lets a front end tell a second opening of the same URL from the one it
    // has already seen.
    gOpened = {{"seq", ++gOpenedSeq}, {"url", url}};
    noteChange();
    auto listeners = gOpenUrlListeners;
    for (auto& [handle, listener] : listeners)
        if (listener) listener(url);
    // True when at least one listener was registered to receive the URL.
    return !listeners.empty();
}

std::string fileUrlPath(const std::string& devicePath) {
    // Percent-encodes the path, keeping its slashes, so "/a b/c.png" becomes "/file/a%20b/c.png".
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
    // Rows are written in the table's sections, and a cell's switch accessory is written in the
    // cell's "switch" field, so both are skipped here to avoid writing them twice.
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
    // These fixed dimensions match mainScreenBounds.
    json out = {{"version", 1}, {"screen", {{"width", 320}, {"height", 480}}}};
    json nav = nullptr;
    if (auto* controller = NavigationController::inWindow(window);
        controller && !controller->isNavigationBarHidden() && controller->topViewController()) {
        Rect f = absoluteFrame(*controller->view());
        const auto& item = controller->topViewController()->navigationItem();
        std::string back = controller->backTitle();
        // The bar takes the controller view's absolute origin and width with a fixed height of 44
        // points.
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
    // A hud that exists but is not showing is written as null.
    out["hud"] = hud && hud->isShowing() ? json({{"text", hud->text()}}) : json(nullptr);
    out["opened"] = gOpened;
    out["seq"] = gSeq;
    out["name"] = Application::shared().name();
    return out;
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
