/*
 * Keeps the simulated home screen: the state loaded from disk, the icon page, lock and rotation,
 * and the open window and widget. It presents all of this as the JSON scene and as the text form.
 * Members that change this state call changed(), which tells the single registered listener, if
 * any. While a window or widget is open, a half-second timer and a StateWatch reread the toggles
 * and report only real differences. restart() reloads everything; the constructor begins with it,
 * and the destructor stops polling and removes the hidden-icons observer.
 */
#include "springboard.h"

#include <algorithm>

#include "contract/daemon.h"
#include "device_info.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/runloop.h"
#include "foundation/springboard_services.h"
#include "scene_json.h"
#include "screen_text.h"
#include "toggle_actions.h"

namespace springboard {
namespace {

using json = nlohmann::json;

constexpr double kPollSeconds = 0.5;
constexpr int kScreenWidth = 320, kScreenHeight = 480;

}  // namespace

SpringBoard::SpringBoard() {
    restart();
    // The observer captures this, which is why the destructor removes it before the object goes
    // away.
    iconObserver_ = foundation::NotificationCenter::darwin().addObserver(
        foundation::kHiddenIconsChanged, [this](const std::string&) { reloadIcons(); });
}

SpringBoard::~SpringBoard() {
    stopPolling();
    foundation::NotificationCenter::darwin().removeObserver(iconObserver_);
}

int SpringBoard::iconPages() const {
    // A rounded-up division with a floor of one page. With n icons per page, 2n + 1 icons give 3
    // pages, and 0 icons still give 1, so page 0 always exists.
    return std::max<int>(1, int((state_.icons.size() + kIconsPerPage - 1) / kIconsPerPage));
}

void SpringBoard::reloadIcons() {
    HomeState fresh = HomeState::load();
    state_.icons = std::move(fresh.icons);
    state_.dock = std::move(fresh.dock);
    // Only the icons and the dock come from the fresh load; the window and widget settings stay as
    // they were. The page is pulled back when hiding icons left fewer pages.
    page_ = std::min(page_, iconPages() - 1);
    changed();
}

void SpringBoard::restart() {
    // Polling stops first because the window and widget it reads are replaced below. boots_ counts
    // the starts and appears in the scene.
    stopPolling();
    state_ = HomeState::load();
    ++boots_;
    page_ = 0;
    locked_ = false;
    window_ = {};
    widget_ = {};
    message_.clear();
    foundation::log("Togglepane: home screen started (" + std::to_string(state_.icons.size()) +
                    " icons, theme " + state_.window.theme.name + ")");
    changed();
}

void SpringBoard::changed() {
    // Without a listener, changes are simply not reported.
    if (changed_) changed_();
}

const Toggle* SpringBoard::findToggle(const std::string& name) const {
    // Window toggles are searched before widget toggles, so a name found in both resolves to the
    // window's toggle.
    for (const auto* list : {&state_.window.toggles, &state_.widget.toggles})
        for (const Toggle& toggle : *list)
            if (toggle.name == name) return &toggle;
    return nullptr;
}

std::vector<std::string> SpringBoard::infoLines() const {
    return windowInfoLines(state_.model, state_.deviceName);
}

std::vector<std::string> SpringBoard::holdShown(const std::vector<Toggle>& toggles) const {
    return holdIndicated(toggles, state_.window.holdIndicators);
}

std::optional<WindowLayout> SpringBoard::windowLayout() const {
    if (!window_.isOpen()) return std::nullopt;
    WindowContent content;
    content.theme = state_.window.theme.name;
    content.toggles = window_.states();
    content.maxRows = state_.window.maxRows;
    // The window's height limit is the screen's vertical extent: 320 in landscape and 480 in
    // portrait.
    content.availableHeight = landscape_ ? kScreenWidth : kScreenHeight;
    content.page = window_.page();
    content.arrow = state_.window.arrow;
    content.moreButtonRow = state_.window.moreButtonRow;
    content.settingsUsable = state_.applicationInstalled;
    content.dock = state_.window.dock;
    content.dockPage = window_.dockPage();
    content.infoLines = infoLines();
    content.commands = state_.commands;
    return layoutWindow(content);
}

std::optional<WindowLayout> SpringBoard::widgetLayout() const {
    if (!widget_.isOpen()) return std::nullopt;
    const WidgetSettings& w = state_.widget;
    WidgetContent content;
    content.theme = w.theme.name;
    content.toggles = widget_.states();
    content.showTitle = w.showTitle;
    content.buttonTitles = w.buttonTitles;
    content.toggleLabels = !w.noToggleLabels;
    content.infoRow = w.infoRow;
    content.moreButtonRow = w.moreButtonRow;
    content.settingsUsable = state_.applicationInstalled;
    content.dock = w.dock;
    content.dockPage = widget_.dockPage();
    // The widget's info line is read from the system each time the layout is built.
    content.infoLine = "Wi-Fi IP: " + interfaceAddress("en0") + "   Free: " + freeSpaceText();
    return layoutWidget(content);
}

bool SpringBoard::refreshToggleStates() {
    bool different = false;
    // read() is called before the "||", so both sides are always read. An earlier true is kept
    // without skipping a later read.
    if (window_.isOpen()) different = window_.read(state_.window.toggles) || different;
    if (widget_.isOpen()) different = widget_.read(state_.widget.toggles) || different;
    return different;
}

void SpringBoard::startPolling() {
    // Starts at most once; calling again while polling keeps the same timer and watch.
    if (pollTimer_ != 0) return;
    pollTimer_ = foundation::RunLoop::main().addTimer(
        kPollSeconds,
        [this] {
            if (refreshToggleStates()) changed();
        },
        true);
    stateWatch_ = std::make_unique<StateWatch>([this] {
        if (refreshToggleStates()) changed();
    });
}

void SpringBoard::stopPolling() {
    // The watch is dropped even when no timer runs. The timer id goes back to 0 so startPolling
    // can start again later.
    stateWatch_.reset();
    if (pollTimer_ == 0) return;
    foundation::RunLoop::main().cancelTimer(pollTimer_);
    pollTimer_ = 0;
}

void SpringBoard::closeAll() {
    window_.close();
    widget_.close();
    stopPolling();
}

json SpringBoard::scene() const {
    const Toggle* airplaneToggle = findToggle("Airplane");
    StatusBar::Radios radios;
    radios.airplane = airplaneToggle && toggleIsOn(*airplaneToggle);
    radios.wifi = wifiIsUp();
    json pages = json::array();
    // Icons are split into pages of kIconsPerPage. An empty icon list still yields one empty page,
    // so page 0 can be indexed.
    for (std::size_t i = 0; i < state_.icons.size(); i += kIconsPerPage) {
        json page = json::array();
        for (std::size_t k = i; k < state_.icons.size() && k < i + kIconsPerPage; ++k)
            page.push_back(iconJson(state_.icons[k]));
        pages.push_back(page);
    }
    if (pages.empty()) pages.push_back(json::array());
    json dock = json::array();
    for (const Icon& icon : state_.dock) dock.push_back(iconJson(icon));

    // Landscape swaps the screen's sides, giving 480 wide and 320 high.
    const int width = landscape_ ? kScreenHeight : kScreenWidth,
              height = landscape_ ? kScreenWidth : kScreenHeight;
    json window = nullptr, widget = nullptr;
    if (auto layout = windowLayout()) {
        // Centred horizontally; for example, a window 280 wide in portrait starts at x 20.
        const int x = (width - layout->width) / 2;
        const int top = statusBar_.bottom();
        int y = top;
        // A centred window moves to the middle of the space below the status bar. A window taller
        // than that space gets no offset.
        if (state_.window.centered) y += std::max(0, (height - top - layout->height) / 2);
        // A tall window (three rows) covers the status bar rather than leave the screen.
        y = std::max(0, std::min(y, height - layout->height));
        window = layoutJson(*layout, x, y, holdShown(state_.window.toggles));
        window["theme"] = state_.window.theme.name;
        window["animated"] = !state_.window.noAnimation;
    }
    if (auto layout = widgetLayout()) {
        // The widget is centred across and always sits 24 points below the status bar.
        widget = layoutJson(*layout, (width - layout->width) / 2, statusBar_.bottom() + 24,
                            holdShown(state_.widget.toggles));
        widget["theme"] = state_.widget.theme.name;
    }
    return {{"boot", boots_},
            {"version", state_.systemVersion},
            {"orientation", landscape_ ? "landscape" : "portrait"},
            {"screen", {{"width", width}, {"height", height}}},
            {"locked", locked_},
            {"status", statusBar_.scene(state_, radios)},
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
    out += StatusBar::text(s["status"]);
    // A locked screen shows neither the icon pages nor the dock.
    if (!locked_) {
        const json& page = s["pages"][std::size_t(page_)];
        out += "page: " + std::to_string(page_ + 1) + "/" + std::to_string(s["pages"].size()) + " |";
        for (std::size_t i = 0; i < page.size(); ++i)
            out += (i ? ", " : " ") + page[i]["name"].get<std::string>();
        out += "\ndock:";
        for (std::size_t i = 0; i < state_.dock.size(); ++i) out += (i ? ", " : " ") + state_.dock[i].name;
        out += "\n";
    }
    if (auto layout = windowLayout()) {
        const WindowSettings& w = state_.window;
        // The page shown is clamped to the layout's page count, so a stored page beyond the last
        // is reported as the last.
        out += "window: theme " + w.theme.name + " | rows " + std::to_string(layout->rows) + " | page " +
               std::to_string(std::clamp(window_.page(), 0, layout->pages - 1) + 1) + "/" +
               std::to_string(layout->pages) + " | " + (w.centered ? "centered" : "top") +
               (w.arrow ? " | arrow" : "") + (w.noAnimation ? " | no animation" : " | animated") + "\n";
        out += elementsText(*layout, holdShown(w.toggles));
    }
    if (auto layout = widgetLayout()) {
        const WidgetSettings& w = state_.widget;
        out += "widget: theme " + w.theme.name +
               (w.buttonTitles ? " | button titles" : " | no button titles") +
               (w.noToggleLabels ? " | no toggle labels" : " | toggle labels") +
               (w.refreshOnShow ? " | refresh on show" : " | read on tap") + "\n";
        out += elementsText(*layout, holdShown(w.toggles));
    }
    if (!message_.empty()) out += "message: " + message_ + "\n";
    if (openedSeq_) out += "opened: " + openedUrl_ + "\n";
    // "end" closes the block, so a reader knows where the multi-line answer stops.
    out += "end\n";
    return out;
}

}  // namespace springboard
