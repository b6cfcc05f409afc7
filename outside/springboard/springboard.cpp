#include "springboard.h"

#include <algorithm>
#include <ctime>

#include "device_info.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/runloop.h"
#include "foundation/strings.h"
#include "retina_image.h"
#include "toggle_actions.h"

namespace springboard {
namespace {

using json = nlohmann::json;

constexpr double kPollSeconds = 0.5;
constexpr int kScreenWidth = 320, kScreenHeight = 480, kStatusBarHeight = 20;

const char* kindName(Element::Kind kind) {
    switch (kind) {
        case Element::Kind::Image:
            return "image";
        case Element::Kind::Label:
            return "label";
        case Element::Kind::Button:
            return "button";
        case Element::Kind::Arrow:
            return "arrow";
        case Element::Kind::Panel:
            return "panel";
    }
    return "image";
}

// "/file/<percent-encoded device path>", where the server hands out files of the device root.
std::string fileUrl(const std::string& devicePath) {
    if (devicePath.empty()) return "";
    return "/file" + foundation::percentEncoded(devicePath, "/");
}

// A theme picture as the text form names it: the path inside the themes folder ("Midnight/SSH/on.png").
std::string pictureName(const std::string& devicePath) {
    if (devicePath.empty()) return "(blank)";
    const std::string themes = std::string(kThemesFolder) + "/";
    if (devicePath.compare(0, themes.size(), themes) == 0) return devicePath.substr(themes.size());
    return devicePath.substr(devicePath.rfind('/') + 1);
}

json iconJson(const Icon& icon) {
    return {{"id", icon.id}, {"name", icon.name}, {"src", fileUrl(icon.image)}};
}

json layoutJson(const WindowLayout& layout, int x, int y) {
    json elements = json::array();
    for (const Element& e : layout.elements) {
        json item = {{"id", e.id},
                     {"kind", kindName(e.kind)},
                     {"frame", {e.frame.x, e.frame.y, e.frame.w, e.frame.h}},
                     {"text", e.text},
                     {"action", e.action}};
        if (e.kind == Element::Kind::Image || (e.kind == Element::Kind::Button && !e.image.empty())) {
            item["src"] = fileUrl(e.image);
            // A Retina screen takes the theme's double-size picture where it has one.
            if (auto doubled = web::doubleSizeName(e.image); doubled && foundation::files::exists(*doubled))
                item["src2x"] = fileUrl(*doubled);
        }
        if (e.id.rfind("toggle:", 0) == 0) item["on"] = e.on;
        elements.push_back(std::move(item));
    }
    return {{"frame", {x, y, layout.width, layout.height}},
            {"rows", layout.rows},
            {"pages", layout.pages},
            {"elements", elements}};
}

std::string clockText(bool clock24, bool date, bool dotDate) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, clock24 ? "%H:%M" : "%I:%M %p", &local);
    std::string clock = text;
    if (!clock24 && clock[0] == '0') clock.erase(0, 1);
    if (!date) return clock;
    std::strftime(text, sizeof text, dotDate ? "%m.%d" : "%m/%d", &local);
    return std::string(text) + " " + clock;
}

}  // namespace

SpringBoard::SpringBoard() {
    restart();
    iconObserver_ = foundation::NotificationCenter::darwin().addObserver(
        "com.libhide.hiddeniconschanged", [this](const std::string&) { reloadIcons(); });
}

SpringBoard::~SpringBoard() {
    stopPolling();
    foundation::NotificationCenter::darwin().removeObserver(iconObserver_);
}

void SpringBoard::reloadIcons() {
    HomeState fresh = HomeState::load();
    state_.icons = std::move(fresh.icons);
    state_.dock = std::move(fresh.dock);
    const int pages = std::max<int>(1, int((state_.icons.size() + kIconsPerPage - 1) / kIconsPerPage));
    page_ = std::min(page_, pages - 1);
    changed();
}

void SpringBoard::restart() {
    stopPolling();
    state_ = HomeState::load();
    ++boots_;
    page_ = 0;
    locked_ = false;
    windowOpen_ = widgetOpen_ = false;
    togglePage_ = 0;
    dockPage_ = -1;
    windowStates_.clear();
    widgetStates_.clear();
    widgetStatesRead_ = false;
    message_.clear();
    foundation::log("Togglepane: home screen started (" + std::to_string(state_.icons.size()) +
                    " icons, theme " + state_.window.theme.name + ")");
    changed();
}

void SpringBoard::changed() {
    if (changed_) changed_();
}

std::vector<ShownToggle> SpringBoard::shown(const std::vector<Toggle>& toggles) const {
    std::vector<ShownToggle> out;
    for (const Toggle& toggle : toggles) out.push_back({toggle.name, toggleIsOn(toggle)});
    return out;
}

const Toggle* SpringBoard::findToggle(const std::string& name) const {
    for (const auto* list : {&state_.window.toggles, &state_.widget.toggles})
        for (const Toggle& toggle : *list)
            if (toggle.name == name) return &toggle;
    return nullptr;
}

std::vector<std::string> SpringBoard::infoLines() const {
    return {state_.model + "'s Name: " + state_.deviceName,
            "Wi-Fi IP: " + interfaceAddress("en0") + "   Data IP: " + interfaceAddress("pdp_ip0"),
            "HDD Free: " + freeSpaceText()};
}

std::optional<WindowLayout> SpringBoard::windowLayout() const {
    if (!windowOpen_) return std::nullopt;
    WindowContent content;
    content.theme = state_.window.theme.name;
    content.toggles = windowStates_;
    content.maxRows = state_.window.maxRows;
    content.availableHeight = landscape_ ? kScreenWidth : kScreenHeight;
    content.page = togglePage_;
    content.arrow = state_.window.arrow;
    content.moreButtonRow = state_.window.moreButtonRow;
    content.settingsUsable = state_.applicationInstalled;
    content.dock = state_.window.dock;
    content.dockPage = dockPage_;
    content.infoLines = infoLines();
    content.commands = state_.commands;
    return layoutWindow(content);
}

std::optional<WindowLayout> SpringBoard::widgetLayout() const {
    if (!widgetOpen_) return std::nullopt;
    const WidgetSettings& w = state_.widget;
    WidgetContent content;
    content.theme = w.theme.name;
    content.toggles = widgetStates_;
    content.showTitle = w.showTitle;
    content.buttonTitles = w.buttonTitles;
    content.toggleLabels = !w.noToggleLabels;
    content.infoRow = w.infoRow;
    content.moreButtonRow = w.moreButtonRow;
    content.settingsUsable = state_.applicationInstalled;
    content.dock = w.dock;
    content.dockPage = dockPage_;
    content.infoLine = "Wi-Fi IP: " + interfaceAddress("en0") + "   Free: " + freeSpaceText();
    return layoutWidget(content);
}

bool SpringBoard::refreshToggleStates() {
    bool different = false;
    if (windowOpen_) {
        auto now = shown(state_.window.toggles);
        different =
            different || now.size() != windowStates_.size() ||
            !std::equal(now.begin(), now.end(), windowStates_.begin(),
                        [](const auto& a, const auto& b) { return a.name == b.name && a.on == b.on; });
        windowStates_ = std::move(now);
    }
    if (widgetOpen_) {
        auto now = shown(state_.widget.toggles);
        different =
            different || now.size() != widgetStates_.size() ||
            !std::equal(now.begin(), now.end(), widgetStates_.begin(),
                        [](const auto& a, const auto& b) { return a.name == b.name && a.on == b.on; });
        widgetStates_ = std::move(now);
    }
    return different;
}

void SpringBoard::startPolling() {
    if (pollTimer_ != 0) return;
    pollTimer_ = foundation::RunLoop::main().addTimer(
        kPollSeconds,
        [this] {
            if (refreshToggleStates()) changed();
        },
        true);
}

void SpringBoard::stopPolling() {
    if (pollTimer_ == 0) return;
    foundation::RunLoop::main().cancelTimer(pollTimer_);
    pollTimer_ = 0;
}

void SpringBoard::closeAll() {
    windowOpen_ = widgetOpen_ = false;
    dockPage_ = -1;
    togglePage_ = 0;
    stopPolling();
}

std::string SpringBoard::openWindow() {
    if (locked_) return "the device is locked";
    if (state_.window.disabled) {
        message_ = "The window is disabled (\"Disable Window\")";
        return "";
    }
    if (landscape_ && state_.window.noLandscape) {
        message_ = "The window does not open in landscape (\"Disable Landscape\")";
        return "";
    }
    closeAll();
    windowOpen_ = true;
    // The daemon brings the SSH marker up to date; the poll shows the answer (or that none came).
    for (const Toggle& toggle : state_.window.toggles) {
        const ToggleBehaviour b = behaviourOf(toggle);
        if (!b.refresh.empty()) foundation::ignore(foundation::notifyPost(b.refresh));
    }
    windowStates_ = shown(state_.window.toggles);
    startPolling();
    return "";
}

std::string SpringBoard::openWidget() {
    if (locked_) return "the device is locked";
    if (!state_.widget.available) {
        message_ = state_.version < 5.0 ? "There is no notification centre before iOS 5"
                                        : "The widget is off (\"Disable Toggles\")";
        return "";
    }
    closeAll();
    widgetOpen_ = true;
    if (state_.widget.refreshOnShow || !widgetStatesRead_) {
        widgetStates_ = shown(state_.widget.toggles);
        widgetStatesRead_ = true;
    }
    return "";
}

std::string SpringBoard::launch(const std::string& displayId) {
    std::string name = displayId;
    for (const auto* list : {&state_.icons, &state_.dock, &state_.window.dock, &state_.widget.dock})
        for (const Icon& icon : *list)
            if (icon.id == displayId && !icon.name.empty()) name = icon.name;
    closeAll();
    if (displayId != kApplicationId) {
        message_ = name + " opens only on a device";
        return "";
    }
    if (!launcher_) {
        message_ = name + " started";
        return "";
    }
    foundation::Result<std::string> url = launcher_(displayId);
    if (!url) {
        message_ = name + " could not be started: " + url.error().message();
        return "";
    }
    message_ = name + " started";
    if (!url->empty()) {
        openedUrl_ = *url;
        ++openedSeq_;
    }
    return "";
}

std::string SpringBoard::tap(const std::string& action) {
    if (action.empty()) return "nothing to tap";
    if (locked_ && action != "unlock") return "the device is locked";
    message_.clear();
    const bool inWidget = widgetOpen_;
    if (action == "statusbar") return openWindow();
    if (action == "close") {
        closeAll();
        return "";
    }
    if (action == "page") {
        togglePage_ += 1;
        if (auto layout = windowLayout(); layout && togglePage_ >= layout->pages) togglePage_ = 0;
        return "";
    }
    if (action.rfind("toggle:", 0) == 0) {
        const Toggle* toggle = findToggle(action.substr(7));
        if (!toggle || (!windowOpen_ && !widgetOpen_)) return "no such toggle: " + action.substr(7);
        (void)tapToggle(*toggle);
        // The user's own tap shows at once where the state is ours; the daemon's answer comes with the poll.
        refreshToggleStates();
        if (inWidget) startPolling();
        return "";
    }
    if (action.rfind("launch:", 0) == 0) return launch(action.substr(7));
    if (action.rfind("command:", 0) == 0) {
        const std::string command = action.substr(8);
        if (std::find(state_.commands.begin(), state_.commands.end(), command) == state_.commands.end())
            return "no such command: " + command;
        foundation::ignore(foundation::notifyPost(command));  // a post has no answer, as on a device
        return "";
    }
    if (action == "settings") return launch(kApplicationId);
    if (action == "refresh") {
        for (const Toggle& toggle : inWidget ? state_.widget.toggles : state_.window.toggles)
            if (auto b = behaviourOf(toggle); !b.refresh.empty())
                foundation::ignore(foundation::notifyPost(b.refresh));  // the poll shows the answer
        refreshToggleStates();
        startPolling();
        return "";
    }
    if (action == "dock") {
        const auto& dock = inWidget ? state_.widget.dock : state_.window.dock;
        if (dock.empty()) return "the dock is empty";
        const int pages = int((dock.size() + kDockIconsPerPage - 1) / kDockIconsPerPage);
        dockPage_ = dockPage_ + 1 >= pages ? -1 : dockPage_ + 1;
        return "";
    }
    if (action == "respring") {
        closeAll();
        foundation::ignore(foundation::notifyPost("com.togglepane.respring"));  // no answer, as on a device
        message_ = "Respringing…";
        return "";
    }
    if (action == "power") {
        closeAll();
        locked_ = true;
        return "";
    }
    if (action == "unlock") {
        locked_ = false;
        return "";
    }
    return "no such action: " + action;
}

// Text commands name things as the user sees them: a toggle, a button's title, an icon's name.
std::string SpringBoard::tapByName(const std::string& name) {
    auto layout = windowOpen_ ? windowLayout() : widgetLayout();
    if (layout) {
        for (const Element& e : layout->elements) {
            if (e.action.empty()) continue;
            if (e.text == name || e.id == name || e.action == name ||
                (e.id.rfind("command:", 0) == 0 && commandTitle(e.id.substr(8)) == name))
                return tap(e.action);
        }
        return "no such element in the window: " + name;
    }
    if (name == "statusbar" || name == "status bar") return tap("statusbar");
    const std::size_t first = std::size_t(page_) * kIconsPerPage;
    for (std::size_t i = first; i < state_.icons.size() && i < first + kIconsPerPage; ++i)
        if (state_.icons[i].name == name || state_.icons[i].id == name)
            return tap("launch:" + state_.icons[i].id);
    for (const Icon& icon : state_.dock)
        if (icon.name == name || icon.id == name) return tap("launch:" + icon.id);
    return "no such icon on this page: " + name;
}

std::string SpringBoard::dispatch(const json& event) {
    if (!event.is_object() || !event.contains("type") || !event["type"].is_string())
        return "an event needs a type";
    const std::string type = event["type"];
    auto text = [&](const char* key) {
        auto it = event.find(key);
        return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string error;
    if (type == "tap") {
        error = !text("action").empty() ? tap(text("action")) : tapByName(text("name"));
    } else if (type == "window" || type == "statusbar") {
        message_.clear();
        error = openWindow();
    } else if (type == "widget" || type == "pull") {
        message_.clear();
        error = type == "pull" && !state_.widget.available ? openWindow() : openWidget();
    } else if (type == "close") {
        closeAll();
    } else if (type == "home") {
        message_.clear();
        if (locked_)
            locked_ = false;
        else if (windowOpen_ || widgetOpen_)
            closeAll();
        else
            page_ = 0;
    } else if (type == "page") {
        const int pages = std::max<int>(1, int((state_.icons.size() + kIconsPerPage - 1) / kIconsPerPage));
        auto it = event.find("page");
        if (it == event.end() || !it->is_number_integer()) return "a page event needs a page number";
        const int page = it->get<int>();
        if (page < 0 || page >= pages) return "no such page: " + std::to_string(page + 1);
        page_ = page;
    } else if (type == "rotate") {
        landscape_ = !landscape_;
        if (landscape_ && windowOpen_ && state_.window.noLandscape) closeAll();
    } else {
        return "unknown event: " + type;
    }
    changed();
    return error;
}

json SpringBoard::scene() const {
    const StatusBarSettings& bar = state_.statusBar;
    // In airplane mode every radio is off: no carrier, no signal, no Wi-Fi, an airplane in their place.
    const Toggle* airplaneToggle = findToggle("Airplane");
    const bool airplane = airplaneToggle && toggleIsOn(*airplaneToggle);
    const bool wifiUp = !airplane && interfaceAddress("en0") != "N/A";
    json extras = json::array();
    if (bar.freeMemory) extras.push_back(freeMemoryText());
    if (bar.ipAddress) extras.push_back(interfaceAddress("en0"));
    if (bar.ssid) extras.push_back(wifiUp ? "Togglepane" : "No Wi-Fi");
    json status = {
        {"airplane", airplane},
        {"carrier", bar.carrierShown && !airplane ? json(bar.carrier) : json(nullptr)},
        {"signal", state_.model == "iPod" || airplane
                       ? json(nullptr)
                       : json({{"numeric", bar.numericGsm}, {"value", -87}, {"bars", 4}})},
        {"wifi", wifiUp ? json({{"numeric", bar.numericWifi}, {"value", -55}, {"bars", 3}}) : json(nullptr)},
        {"time", clockText(bar.clock24, bar.date, bar.dotDate)},
        {"extras", extras},
        {"battery", {{"numeric", bar.numericBattery}, {"level", 80}}},
    };
    json pages = json::array();
    for (std::size_t i = 0; i < state_.icons.size(); i += kIconsPerPage) {
        json page = json::array();
        for (std::size_t k = i; k < state_.icons.size() && k < i + kIconsPerPage; ++k)
            page.push_back(iconJson(state_.icons[k]));
        pages.push_back(page);
    }
    if (pages.empty()) pages.push_back(json::array());
    json dock = json::array();
    for (const Icon& icon : state_.dock) dock.push_back(iconJson(icon));

    const int width = landscape_ ? kScreenHeight : kScreenWidth,
              height = landscape_ ? kScreenWidth : kScreenHeight;
    json window = nullptr, widget = nullptr;
    if (auto layout = windowLayout()) {
        const int x = (width - layout->width) / 2;
        int y = kStatusBarHeight;
        if (state_.window.centered) y += std::max(0, (height - kStatusBarHeight - layout->height) / 2);
        // A tall window (three rows) covers the status bar rather than leave the screen.
        y = std::max(0, std::min(y, height - layout->height));
        window = layoutJson(*layout, x, y);
        window["theme"] = state_.window.theme.name;
        window["animated"] = !state_.window.noAnimation;
    }
    if (auto layout = widgetLayout()) {
        widget = layoutJson(*layout, (width - layout->width) / 2, kStatusBarHeight + 24);
        widget["theme"] = state_.widget.theme.name;
    }
    return {{"boot", boots_},
            {"version", state_.systemVersion},
            {"orientation", landscape_ ? "landscape" : "portrait"},
            {"screen", {{"width", width}, {"height", height}}},
            {"locked", locked_},
            {"status", status},
            {"pages", pages},
            {"page", page_},
            {"dock", dock},
            {"window", window},
            {"widget", widget},
            {"widgetAvailable", state_.widget.available},
            {"message", message_},
            {"opened", openedSeq_ ? json({{"seq", openedSeq_}, {"url", openedUrl_}}) : json(nullptr)}};
}

std::string SpringBoard::screenText() const {
    const json s = scene();
    std::string out = "home: boot " + std::to_string(boots_) + " | iOS " + state_.systemVersion + " | " +
                      s["orientation"].get<std::string>() + (locked_ ? " | locked" : "") + "\n";
    const json& st = s["status"];
    out += "status: carrier=" + (st["carrier"].is_string() ? st["carrier"].get<std::string>() : "(none)");
    auto level = [](const json& v, const char* unit) {
        if (v.is_null()) return std::string("(none)");
        return v["numeric"].get<bool>() ? std::to_string(v["value"].get<int>()) + unit
                                        : std::to_string(v["bars"].get<int>()) + " bars";
    };
    out += " | gsm=" + level(st["signal"], " dBm") + " | wifi=" + level(st["wifi"], " dBm");
    out += " | battery=" + (st["battery"]["numeric"].get<bool>()
                                ? std::to_string(st["battery"]["level"].get<int>()) + "%"
                                : std::string("icon"));
    out += " | time=" + st["time"].get<std::string>();
    for (const json& extra : st["extras"]) out += " | " + extra.get<std::string>();
    out += "\n";
    if (!locked_) {
        const json& page = s["pages"][std::size_t(page_)];
        out += "page: " + std::to_string(page_ + 1) + "/" + std::to_string(s["pages"].size()) + " |";
        for (std::size_t i = 0; i < page.size(); ++i)
            out += (i ? ", " : " ") + page[i]["name"].get<std::string>();
        out += "\ndock:";
        for (std::size_t i = 0; i < state_.dock.size(); ++i) out += (i ? ", " : " ") + state_.dock[i].name;
        out += "\n";
    }
    auto elements = [&](const WindowLayout& layout) {
        for (const Element& e : layout.elements) {
            const std::string kind = e.id.substr(0, e.id.find(':'));
            if (kind == "toggle")
                out += "  toggle: " + e.text + " | " + (e.on ? "on" : "off") + " | " + pictureName(e.image) +
                       "\n";
            else if (kind == "button")
                out += "  button: " + e.text + " | " + pictureName(e.image) +
                       (e.action.empty() ? " | no use" : "") + "\n";
            else if (kind == "empty")
                out += "  empty: " + pictureName(e.image) + "\n";
            else if (kind == "background" || kind == "slider")
                out += "  " + kind + ": " + pictureName(e.image) + "\n";
            else if (kind == "info" || kind == "title" || kind == "none" || kind == "pager")
                out += "  text: " + e.text + "\n";
            else if (kind == "dock")
                out += "  dock: " + (e.text.empty() ? e.id.substr(5) : e.text) + "\n";
            else if (kind == "command")
                out += "  command: " + e.text + "\n";
            else if (kind == "arrow")
                out += "  arrow\n";
        }
    };
    if (auto layout = windowLayout()) {
        const WindowSettings& w = state_.window;
        out += "window: theme " + w.theme.name + " | rows " + std::to_string(layout->rows) + " | page " +
               std::to_string(std::clamp(togglePage_, 0, layout->pages - 1) + 1) + "/" +
               std::to_string(layout->pages) + " | " + (w.centered ? "centered" : "top") +
               (w.arrow ? " | arrow" : "") + (w.noAnimation ? " | no animation" : " | animated") + "\n";
        elements(*layout);
    }
    if (auto layout = widgetLayout()) {
        out += "widget: theme " + state_.widget.theme.name + "\n";
        elements(*layout);
    }
    if (!message_.empty()) out += "message: " + message_ + "\n";
    if (openedSeq_) out += "opened: " + openedUrl_ + "\n";
    out += "end\n";
    return out;
}

}  // namespace springboard
