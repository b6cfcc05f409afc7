#include "home_state.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>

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

// Items the home screen never shows (setup, servicing and sheets).
constexpr std::array<const char*, 10> kLeftOut = {
    "com.apple.webapp",           "com.apple.fieldtest",    "com.apple.DemoApp", "com.apple.AdSheet",
    "com.apple.iosdiagnostics",   "com.apple.AdSheetPhone", "com.apple.TrustMe", "com.apple.WebSheet",
    "com.apple.iphoneos.iPodOut", "com.apple.purplebuddy",
};
// The platform's dock when SpringBoard has no icon state of its own.
constexpr std::array<const char*, 4> kDefaultDock = {"com.apple.mobilephone", "com.apple.mobilemail",
                                                     "com.apple.mobilesafari", "com.apple.mobileipod"};
// Icon names looked for next to the executable; a pair matches when either file exists.
constexpr std::array<std::pair<const char*, const char*>, 3> kIconNames = {{
    {"icon.png", "icon@2x.png"},
    {"Icon.png", "Icon@2x.png"},
    {"icon~iphone.png", "icon@2x~iphone.png"},
}};
constexpr std::array<const char*, 4> kRadioToggles = {"3g", "Airplane", "Edge", "Bluetooth"};

// The icon hiding library, opened once per start as the home screen loads it.
class HideLibrary {
  public:
    HideLibrary()
        : library_(
              foundation::DynamicLibrary::open(kHideLibrary, foundation::DynamicLibrary::Binding::Lazy)) {
        if (library_) query_ = reinterpret_cast<Query>(library_->symbol("IsIconHiddenDisplayId"));
    }
    bool hidden(const std::string& id) const { return query_ != nullptr && (query_(id.c_str()) & 1) != 0; }

  private:
    using Query = bool (*)(const char*);
    foundation::Result<foundation::DynamicLibrary> library_;
    Query query_ = nullptr;
};

std::string iconPath(const foundation::InstalledApplications& apps, const std::string& id) {
    const std::string clip = std::string(foundation::WebClip::kDirectory) + "/" + id + ".webclip";
    if (files::isDirectory(clip)) return files::exists(clip + "/icon.png") ? clip + "/icon.png" : "";
    std::optional<std::string> executable = apps.executablePath(id);
    if (!executable) return "";
    const std::string dir = executable->substr(0, executable->rfind('/'));
    for (const auto& [first, second] : kIconNames)
        if (files::exists(dir + "/" + first) || files::exists(dir + "/" + second)) return dir + "/" + first;
    auto read = plist::readDictionary(dir + "/Info.plist");
    const auto* info = read.ok() ? read.value.get<plist::Dict>() : nullptr;
    const std::string* file = nullptr;
    if (info)
        if (auto it = info->find("CFBundleIconFile"); it != info->end()) file = it->second.get<std::string>();
    if (!file || file->empty() || file->find('/') != std::string::npos) return "";
    std::string name = *file;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
    return files::exists(dir + "/" + name) ? dir + "/" + name : "";
}

std::vector<std::string> stringArray(const plist::Dict& dict, const char* key) {
    std::vector<std::string> out;
    auto it = dict.find(key);
    if (it == dict.end()) return out;
    if (const auto* array = it->second.get<plist::Array>())
        for (const auto& value : *array)
            if (const auto* text = value.get<std::string>()) out.push_back(*text);
    return out;
}

bool flag(foundation::Defaults& defaults, const char* key) {
    return defaults.integerValue(key) == 1;
}

struct Catalogue {
    foundation::InstalledApplications apps = foundation::InstalledApplications::load();
    std::vector<foundation::WebClip> clips = foundation::WebClip::webClips();

    bool installed(const std::string& id) const {
        if (apps.bundlePath(id)) return true;
        return std::any_of(clips.begin(), clips.end(), [&](const auto& c) { return c.identifier() == id; });
    }
    Icon icon(const std::string& id) const {
        for (const auto& clip : clips)
            if (clip.identifier() == id) return {id, clip.title().value_or(""), iconPath(apps, id)};
        return {id, apps.localizedName(id).value_or(""), iconPath(apps, id)};
    }
    std::vector<Icon> icons(const std::vector<std::string>& ids) const {
        std::vector<Icon> out;
        std::set<std::string> seen;
        for (const auto& id : ids)
            if (installed(id) && seen.insert(id).second) out.push_back(icon(id));
        return out;
    }
};

StatusBarSettings readStatusBar(foundation::Defaults& defaults) {
    StatusBarSettings bar;
    auto read = plist::readDictionary(kSpringBoardPreferences);
    if (const auto* prefs = read.ok() ? read.value.get<plist::Dict>() : nullptr) {
        auto boolean = [&](const char* key) {
            auto it = prefs->find(key);
            if (it == prefs->end()) return false;
            if (const bool* b = it->second.get<bool>()) return *b;
            return foundation::integerValueOfObject(&it->second) != 0;
        };
        bar.numericBattery = boolean("SBShowBatteryLevel");
        bar.numericWifi = boolean("SBShowRSSI");
        bar.numericGsm = boolean("SBShowGSMRSSI");
        if (auto it = prefs->find("SBFakeCarrier"); it != prefs->end())
            if (const auto* text = it->second.get<std::string>()) {
                bar.carrierShown = *text != " ";
                bar.carrier = *text == " " ? "" : *text;
            }
    }
    bar.date = flag(defaults, "EnableDate");
    bar.dotDate = flag(defaults, "DotDate");
    bar.clock24 = flag(defaults, "24hrClock");
    bar.freeMemory = flag(defaults, "EnableFreeMemory");
    bar.ipAddress = flag(defaults, "StatusbarIp");
    bar.ssid = flag(defaults, "StatusbarSsid");
    return bar;
}

}  // namespace

std::vector<Toggle> enabledToggles(const std::vector<std::string>& saved, const std::string& model) {
    std::vector<Toggle> out;
    std::set<std::string> seen;
    for (const auto& name : saved) {
        if (!isPlainName(name) || name == ".localized" || name == ".DS_Store" || !seen.insert(name).second)
            continue;
        if (model == "iPod" &&
            std::find(kRadioToggles.begin(), kRadioToggles.end(), name) != kRadioToggles.end())
            continue;
        const std::string folder = std::string(kTogglesFolder) + "/" + name;
        if (!files::isDirectory(folder) || files::exists(folder + "/OFF")) continue;
        Toggle toggle{name, {}};
        auto info = plist::readDictionary(folder + "/Info.plist");
        if (const auto* dict = info.ok() ? info.value.get<plist::Dict>() : nullptr)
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

    foundation::Defaults defaults(kDomain);
    Catalogue catalogue;
    HideLibrary hide;
    auto visible = [&](const std::string& id) {
        if (hide.hidden(id)) return false;
        return !(id == kApplicationId && hide.hidden(kOwnIconId));
    };

    std::vector<std::string> dockIds;
    if (auto read = plist::readDictionary(kIconState); read.ok())
        dockIds = stringArray(*read.value.get<plist::Dict>(), "buttonBar");
    else
        dockIds.assign(kDefaultDock.begin(), kDefaultDock.end());
    for (Icon& icon : catalogue.icons(dockIds))
        if (visible(icon.id)) state.dock.push_back(std::move(icon));

    std::vector<std::string> ids = catalogue.apps.systemIdentifiers();
    for (auto& id : catalogue.apps.userIdentifiers()) ids.push_back(std::move(id));
    for (const auto& clip : catalogue.clips) ids.push_back(clip.identifier());
    for (Icon& icon : catalogue.icons(ids)) {
        const bool leftOut = std::find(kLeftOut.begin(), kLeftOut.end(), icon.id) != kLeftOut.end();
        const bool docked =
            std::any_of(state.dock.begin(), state.dock.end(), [&](const Icon& d) { return d.id == icon.id; });
        if (!leftOut && !docked && visible(icon.id)) state.icons.push_back(std::move(icon));
    }
    state.applicationInstalled = catalogue.apps.bundlePath(kApplicationId).has_value();
    for (auto& entry : files::listForShowing(kCommandsFolder))
        if (isPlainName(entry) && entry[0] != '.') state.commands.push_back(std::move(entry));
    std::sort(state.commands.begin(), state.commands.end());

    state.statusBar = readStatusBar(defaults);

    WindowSettings& window = state.window;
    window.disabled = flag(defaults, "DisableWindow");
    window.maxRows = defaults.integerValue("MaxRows") == 2 ? 2 : 3;
    window.centered = flag(defaults, "CenterWindow");
    window.arrow = flag(defaults, "ShowArrow");
    window.noAnimation = flag(defaults, "NoAnimation");
    window.noLandscape = flag(defaults, "DisableLandscape");
    window.moreButtonRow = flag(defaults, "MoreButtonRow");
    window.allowInCall = flag(defaults, "AllowInCall");
    window.holdIndicators = defaults.integerValue("PreventHoldIndicators") == 0;
    window.theme = chooseTheme(defaults.object("Theme") ? defaults.stringValue("Theme") : "");
    window.toggles = enabledToggles(defaults.stringArray("Toggles"), state.model);
    window.dock = catalogue.icons(defaults.stringArray("DockApps"));

    WidgetSettings& widget = state.widget;
    widget.available = state.version >= 5.0 && !flag(defaults, "DisableNotificationToggles");
    widget.showTitle = flag(defaults, "NotificationShowTitle");
    widget.buttonTitles = !defaults.object("NotificationMoreButtonTitles") ||
                          defaults.integerValue("NotificationMoreButtonTitles") != 0;
    widget.noToggleLabels = flag(defaults, "NotificationNoToggleLabels");
    widget.refreshOnShow = flag(defaults, "NotificationTogglesRefreshOnShow");
    widget.infoRow = flag(defaults, "InfoRow");
    widget.moreButtonRow = flag(defaults, "MoreButtonRow");
    if (widget.available) {
        widget.theme = chooseTheme(
            defaults.object("NotificationTheme") ? defaults.stringValue("NotificationTheme") : "");
        widget.toggles = flag(defaults, "SeparateNotificationToggles")
                             ? enabledToggles(defaults.stringArray("NotificationToggles"), state.model)
                             : window.toggles;
        widget.dock = catalogue.icons(defaults.stringArray("NotificationDockApps"));
    }
    return state;
}

}  // namespace springboard
