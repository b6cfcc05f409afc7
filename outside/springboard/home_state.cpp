/*
 * Gathers the home screen's starting state in one pass. HomeState::load reads the device facts,
 * then uses a Catalogue of installed applications and web clips to turn identifier lists into
 * deduplicated Icons. It filters them through the icon hiding library and fills the status bar,
 * window and widget settings from SpringBoard's preferences and the preferences domain. The
 * Catalogue and HideLibrary live only for that call, so each load sees the installed set as it is
 * then. Toggle lists go through enabledToggles, and the widget may reuse the window's list.
 */
#include "home_state.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>

#include "contract/folders.h"
#include "contract/preferences.h"
#include "contract/toggles.h"
#include "foundation/defaults.h"
#include "foundation/device.h"
#include "foundation/dylib.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/springboard_services.h"
#include "foundation/web_clip.h"

namespace springboard {
namespace {

namespace plist = foundation::plist;
namespace files = foundation::files;
namespace prefs = contract::prefs;

// The platform's dock when SpringBoard has no icon state of its own.
constexpr std::array<const char*, 4> kDefaultDock = {"com.apple.mobilephone", "com.apple.mobilemail",
                                                     "com.apple.mobilesafari", "com.apple.mobileipod"};

// The icon hiding library, opened once per start as the home screen loads it.
class HideLibrary {
  public:
    // The library is bound lazily. When it or its symbol cannot be found, query_ stays null and
    // hidden() reports nothing as hidden.
    HideLibrary()
        : library_(foundation::DynamicLibrary::open(foundation::kHideLibrary,
                                                    foundation::DynamicLibrary::Binding::Lazy)) {
        if (library_) query_ = reinterpret_cast<Query>(library_->symbol("IsIconHiddenDisplayId"));
    }
    // Only the lowest bit of the returned value is read.
    bool hidden(const std::string& id) const { return query_ != nullptr && (query_(id.c_str()) & 1) != 0; }

  private:
    using Query = bool (*)(const char*);
    foundation::Result<foundation::DynamicLibrary> library_;
    Query query_ = nullptr;
};

std::string iconPath(const foundation::InstalledApplications& apps, const std::string& id) {
    // A web clip is recognised by its folder and takes its icon from there. Otherwise the icon is
    // looked up in the folder that holds the application's executable; "" stands for no icon.
    if (files::isDirectory(foundation::webClipFolder(id))) return foundation::webClipIcon(id).value_or("");
    std::optional<std::string> executable = apps.executablePath(id);
    if (!executable) return "";
    return foundation::findBundleIcon(executable->substr(0, executable->rfind('/'))).path.value_or("");
}

// A missing key or a value that is not an array gives an empty list; elements that are not strings
// are skipped, and order is kept.
std::vector<std::string> stringArray(const plist::Dict& dict, const char* key) {
    std::vector<std::string> out;
    auto it = dict.find(key);
    if (it == dict.end()) return out;
    if (const auto* array = it->second.get<plist::Array>())
        for (const auto& value : *array)
            if (const auto* text = value.get<std::string>()) out.push_back(*text);
    return out;
}

bool flag(foundation::Defaults& defaults, prefs::Key key) {
    // Only an integer value of exactly 1 counts as on; 2 or any other value is off.
    return defaults.integerValue(key) == 1;
}

struct Catalogue {
    foundation::InstalledApplications apps = foundation::InstalledApplications::load();
    std::vector<foundation::WebClip> clips = foundation::WebClip::webClips();

    // An identifier counts as installed when it has an application bundle or matches any web
    // clip's identifier.
    bool installed(const std::string& id) const {
        if (apps.bundlePath(id)) return true;
        return std::any_of(clips.begin(), clips.end(), [&](const auto& c) { return c.identifier() == id; });
    }
    Icon icon(const std::string& id) const {
        // A web clip's title wins over an application's localized name for the same identifier.
        for (const auto& clip : clips)
            if (clip.identifier() == id) return {id, clip.title().value_or(""), iconPath(apps, id)};
        return {id, apps.localizedName(id).value_or(""), iconPath(apps, id)};
    }
    std::vector<Icon> icons(const std::vector<std::string>& ids) const {
        std::vector<Icon> out;
        std::set<std::string> seen;
        // Uninstalled identifiers are dropped and only the first occurrence of each is kept, in
        // order: ["a","b","a"] with both installed gives a, then b.
        for (const auto& id : ids)
            if (installed(id) && seen.insert(id).second) out.push_back(icon(id));
        return out;
    }
};

StatusBarSettings readStatusBar(foundation::Defaults& defaults) {
    StatusBarSettings bar;
    auto read = plist::readDictionary(foundation::kSpringBoardPreferences);
    // A missing or non-dictionary preferences file keeps the defaults: the carrier shown as
    // "Carrier" and the numeric readings off.
    if (const auto* board = read ? read->get<plist::Dict>() : nullptr) {
        auto shown = [&](const char* key) {
            auto it = board->find(key);
            // A missing key passes null, so springBoardSwitch decides what an absent switch means.
            return foundation::springBoardSwitch(it == board->end() ? nullptr : &it->second);
        };
        bar.numericBattery = shown(foundation::kShowBatteryLevelKey);
        bar.numericWifi = shown(foundation::kShowRssiKey);
        bar.numericGsm = shown(foundation::kShowGsmRssiKey);
        if (auto it = board->find(foundation::kFakeCarrierKey); it != board->end())
            if (const auto* text = it->second.get<std::string>()) {
                // The no-carrier name hides the carrier and clears its text; any other string is
                // shown as the carrier.
                bar.carrierShown = *text != foundation::kNoCarrierName;
                bar.carrier = bar.carrierShown ? *text : "";
            }
    }
    bar.date = flag(defaults, prefs::kEnableDate);
    bar.dotDate = flag(defaults, prefs::kDotDate);
    bar.clock24 = flag(defaults, prefs::k24hrClock);
    bar.freeMemory = flag(defaults, prefs::kEnableFreeMemory);
    bar.ipAddress = flag(defaults, prefs::kStatusbarIp);
    bar.ssid = flag(defaults, prefs::kStatusbarSsid);
    return bar;
}

}  // namespace

std::vector<Toggle> enabledToggles(const std::vector<std::string>& saved, const std::string& model) {
    std::vector<Toggle> out;
    std::set<std::string> seen;
    for (const auto& name : saved) {
        // Names that are not plain, the two metadata names, and names already seen are skipped
        // first. A duplicate is dropped even when its first occurrence was not offered.
        if (!isPlainName(name) || name == ".localized" || name == ".DS_Store" || !seen.insert(name).second)
            continue;
        if (!contract::toggles::offeredOn(model, name)) continue;
        const std::string folder = contract::toggles::folder(name);
        // A toggle folder holding an off marker is installed but disabled, so it is left out.
        if (!files::isDirectory(folder) || files::exists(contract::toggles::offMarker(name))) continue;
        Toggle toggle{name, {}};
        auto info = plist::readDictionary(folder + "/Info.plist");
        // An unreadable or non-dictionary Info.plist keeps the toggle, with no notifications.
        if (const auto* dict = info ? info->get<plist::Dict>() : nullptr)
            toggle.notifications = stringArray(*dict, "Notifications");
        out.push_back(std::move(toggle));
    }
    return out;
}

HomeState HomeState::load() {
    const foundation::Device& device = foundation::Device::shared();
    HomeState state;
    state.systemVersion = device.systemVersion();
    state.version = device.systemVersionNumber();
    state.model = device.model();
    state.deviceName = device.name();

    foundation::Defaults defaults(prefs::kDomain);
    Catalogue catalogue;
    HideLibrary hide;
    auto visible = [&](const std::string& id) {
        // The application itself is also hidden when its own icon is hidden under kOwnIconId.
        if (hide.hidden(id)) return false;
        return !(id == kApplicationId && hide.hidden(kOwnIconId));
    };

    std::vector<std::string> dockIds;
    // With no icon state file the platform's default dock is used. Either way the dock passes
    // through the same install, duplicate and hiding filters.
    if (auto read = plist::readDictionary(kIconState); read)
        dockIds = stringArray(*read->get<plist::Dict>(), "buttonBar");
    else
        dockIds.assign(kDefaultDock.begin(), kDefaultDock.end());
    for (Icon& icon : catalogue.icons(dockIds))
        if (visible(icon.id)) state.dock.push_back(std::move(icon));

    // Home icons are the system applications, then the user ones, then the web clips, deduplicated
    // by Catalogue::icons.
    std::vector<std::string> ids = catalogue.apps.systemIdentifiers();
    for (auto& id : catalogue.apps.userIdentifiers()) ids.push_back(std::move(id));
    for (const auto& clip : catalogue.clips) ids.push_back(clip.identifier());
    for (Icon& icon : catalogue.icons(ids)) {
        const bool leftOut = foundation::isLeftOutApplication(icon.id);
        const bool docked =
            std::any_of(state.dock.begin(), state.dock.end(), [&](const Icon& d) { return d.id == icon.id; });
        // An icon already in the dock, a left-out application or a hidden one does not appear on
        // the pages.
        if (!leftOut && !docked && visible(icon.id)) state.icons.push_back(std::move(icon));
    }
    state.applicationInstalled = catalogue.apps.bundlePath(kApplicationId).has_value();
    for (auto& entry : files::listForShowing(contract::kCommandsFolder))
        if (isPlainName(entry) && entry[0] != '.') state.commands.push_back(std::move(entry));
    // Command entries are sorted by name, and names starting with a dot are skipped.
    std::sort(state.commands.begin(), state.commands.end());

    state.statusBar = readStatusBar(defaults);

    WindowSettings& window = state.window;
    window.disabled = flag(defaults, prefs::kDisableWindow);
    window.maxRows = prefs::maxRowsFrom(defaults.integerValue(prefs::kMaxRows));
    window.centered = flag(defaults, prefs::kCenterWindow);
    window.arrow = flag(defaults, prefs::kShowArrow);
    window.noAnimation = flag(defaults, prefs::kNoAnimation);
    window.noLandscape = flag(defaults, prefs::kDisableLandscape);
    window.moreButtonRow = flag(defaults, prefs::kMoreButtonRow);
    window.allowInCall = flag(defaults, prefs::kAllowInCall);
    // The sense is inverted: hold indicators show while the key reads 0.
    window.holdIndicators = defaults.integerValue(prefs::kPreventHoldIndicators) == 0;
    // Only a set key passes its string; an unset one passes "" to chooseTheme.
    window.theme = chooseTheme(defaults.object(prefs::kTheme) ? defaults.stringValue(prefs::kTheme) : "");
    window.toggles = enabledToggles(defaults.stringArray(prefs::kToggles), state.model);
    window.dock = catalogue.icons(defaults.stringArray(prefs::kDockApps));

    WidgetSettings& widget = state.widget;
    // A version of 4.3 keeps the widget unavailable whatever the flag says, and its theme, toggles
    // and dock then stay empty.
    widget.available = state.version >= 5.0 && !flag(defaults, prefs::kDisableNotificationToggles);
    widget.showTitle = flag(defaults, prefs::kNotificationShowTitle);
    widget.buttonTitles = !defaults.object(prefs::kNotificationMoreButtonTitles) ||
                          defaults.integerValue(prefs::kNotificationMoreButtonTitles) != 0;
    widget.noToggleLabels = flag(defaults, prefs::kNotificationNoToggleLabels);
    widget.refreshOnShow = flag(defaults, prefs::kNotificationTogglesRefreshOnShow);
    widget.infoRow = flag(defaults, prefs::kInfoRow);
    widget.moreButtonRow = flag(defaults, prefs::kMoreButtonRow);
    if (widget.available) {
        widget.theme = chooseTheme(defaults.object(prefs::kNotificationTheme)
                                       ? defaults.stringValue(prefs::kNotificationTheme)
                                       : "");
        // Without the separate-list flag the widget gets a copy of the window's toggles.
        widget.toggles = flag(defaults, prefs::kSeparateNotificationToggles)
                             ? enabledToggles(defaults.stringArray(prefs::kNotificationToggles), state.model)
                             : window.toggles;
        widget.dock = catalogue.icons(defaults.stringArray(prefs::kNotificationDockApps));
    }
    return state;
}

}  // namespace springboard
