#include "icon_switch_cell.h"

#include <algorithm>
#include <array>

#include "config.h"
#include "contract/preferences.h"
#include "foundation/defaults.h"
#include "foundation/dylib.h"
#include "foundation/springboard_services.h"
#include "graphicsservices/graphicsservices.h"
#include "hosts/hosts_file.h"
#include "icons/hide_library.h"
#include "options/springboard_prefs.h"

namespace togglepane {
namespace {

namespace prefs = contract::prefs;

// How an option is stored and changed; `key` is the preference or SpringBoard key where one applies.
enum class Kind {
    ShowIcon,        // the icon hiding library, own icon
    Flip,            // domain, on when 1; generic flip with respring
    FlipWithNotice,  // as Flip, then tells how to get back to the application
    SeparateList,    // as Flip, and the home menu's table is reloaded
    FlipInverted,    // domain, on when 0 (absent too); generic flip
    MaxRows,         // domain, on when 2; stores "3" or "2"
    OnUnlessZero,    // domain, on when absent or not 0; stores "0" or "1"
    SpringBoardBool,
    DeleteCarrier,
    Killswitch,
};

struct Option {
    const char* label;
    Kind kind;
    const char* key;
};

constexpr std::array<Option, 28> kOptions = {{
    {"Show Icon", Kind::ShowIcon, ""},
    {"Disable Window", Kind::FlipWithNotice, prefs::kDisableWindow.name},
    {"Disable Toggles", Kind::Flip, prefs::kDisableNotificationToggles.name},
    {"Separate List", Kind::SeparateList, prefs::kSeparateNotificationToggles.name},
    {"Numeric Battery", Kind::SpringBoardBool, foundation::kShowBatteryLevelKey},
    {"Numeric Wi-Fi", Kind::SpringBoardBool, foundation::kShowRssiKey},
    {"Numeric GSM", Kind::SpringBoardBool, foundation::kShowGsmRssiKey},
    {"Apple Killswitch", Kind::Killswitch, ""},
    {"Delete Carrier Name", Kind::DeleteCarrier, foundation::kFakeCarrierKey},
    {"*Statusbar Date", Kind::Flip, prefs::kEnableDate.name},
    {"*24hour Time Format", Kind::Flip, prefs::k24hrClock.name},
    {"*Statusbar Free Mem", Kind::Flip, prefs::kEnableFreeMemory.name},
    {"*Statusbar IP Addr", Kind::Flip, prefs::kStatusbarIp.name},
    {"*Statusbar Wi-Fi SSID", Kind::Flip, prefs::kStatusbarSsid.name},
    {"*Use . for / in Date", Kind::Flip, prefs::kDotDate.name},
    {"*Allow Launch In Call", Kind::Flip, prefs::kAllowInCall.name},
    {"*Shows Hold Icons", Kind::FlipInverted, prefs::kPreventHoldIndicators.name},
    {"*Max Of 2 Rows", Kind::MaxRows, prefs::kMaxRows.name},
    {"*Disable Landscape", Kind::Flip, prefs::kDisableLandscape.name},
    {"*Center Window", Kind::Flip, prefs::kCenterWindow.name},
    {"*Show Window Arrow", Kind::Flip, prefs::kShowArrow.name},
    {"*No Animation", Kind::Flip, prefs::kNoAnimation.name},
    {"Info Row", Kind::Flip, prefs::kInfoRow.name},
    {"More Button Row", Kind::Flip, prefs::kMoreButtonRow.name},
    {"Show Title", Kind::Flip, prefs::kNotificationShowTitle.name},
    {"Button Titles", Kind::OnUnlessZero, prefs::kNotificationMoreButtonTitles.name},
    {"No Toggle Labels", Kind::Flip, prefs::kNotificationNoToggleLabels.name},
    {"Refresh On Show", Kind::Flip, prefs::kNotificationTogglesRefreshOnShow.name},
}};

constexpr const char* kHostsNewPath = "/etc/hosts.new";

const Option* findOption(const std::string& label) {
    auto it =
        std::find_if(kOptions.begin(), kOptions.end(), [&](const Option& o) { return label == o.label; });
    return it == kOptions.end() ? nullptr : &*it;
}

foundation::Defaults& defaults() {
    return foundation::Defaults::standard();
}
long long readKey(const char* key) {
    return defaults().integerValue(key);
}
void store(const char* key, const char* value) {
    defaults().setString(key, value);
    foundation::ignore(defaults().synchronize());  // write results are not reported to the user
}

bool killswitchBlocked() {
    return hosts::fileNamesAny(hosts::kHostsPath, {config::kKillswitchHost});
}

bool carrierDeleted() {
    const foundation::plist::View carrier = springboard::readPreferences()[foundation::kFakeCarrierKey];
    const auto* text = carrier.get<std::string>();
    return text && *text == foundation::kNoCarrierName;
}

bool read(const Option& option) {
    switch (option.kind) {
        case Kind::ShowIcon:
            return !hide::IsIconHiddenDisplayId(hide::kOwnDisplayId);
        case Kind::Flip:
        case Kind::FlipWithNotice:
        case Kind::SeparateList:
            return readKey(option.key) == 1;
        case Kind::FlipInverted:
            return readKey(option.key) == 0;
        case Kind::MaxRows:
            return readKey(option.key) == 2;
        case Kind::OnUnlessZero:
            return !defaults().object(option.key).has_value() || readKey(option.key) != 0;
        case Kind::SpringBoardBool:
            return springboard::boolValue(option.key);
        case Kind::DeleteCarrier:
            return carrierDeleted();
        case Kind::Killswitch:
            return !killswitchBlocked();
    }
    return false;
}

// Switching the option on lets the vendor's service host resolve; off sends it to the loopback address.
void rewriteHostsForKillswitch(bool wasOn) {
    if (!wasOn) {
        // A blocking line was read, so the file is there: drop every line naming the host in one pass. A
        // failed rewrite leaves the file as it was, which the switch shows next time.
        foundation::ignore(
            hosts::rewriteWithoutLinesNaming(kHostsNewPath, hosts::kHostsPath, {config::kKillswitchHost}));
        return;
    }
    // A hosts file that is there but cannot be read is left alone rather than replaced by this one line;
    // the failure is not reported, the file shows what it holds.
    foundation::ignore(hosts::appendLine(kHostsNewPath, hosts::kHostsPath,
                                         std::string("127.0.0.1   ") + config::kKillswitchHost + "\n"));
}

// SpringBoard's file is written without reporting to the user: the switch reads the file back, so a failed
// write shows as the switch staying where it was.
void writeSpringBoardBool(const Option& option) {
    bool state = read(option);
    foundation::ignore(springboard::updatePreferences([&](foundation::plist::Dict& preferences) {
        preferences[option.key] = foundation::plist::Value(!state);
    }));
    PostSpringBoardPreferenceChange(option.key);
}

void changeCarrier(const Option& option, AppServices& services) {
    bool state = read(option);
    // Not reported, as writeSpringBoardBool.
    foundation::ignore(springboard::updatePreferences([&](foundation::plist::Dict& preferences) {
        if (state) {
            preferences.erase(option.key);
        } else {
            preferences[option.key] = foundation::plist::Value(foundation::kNoCarrierName);
        }
    }));
    services.setNeedsRespring();
}

}  // namespace

IconSwitchCell::IconSwitchCell(std::string label, AppServices& services)
    : ui::TableCell({}, {}), label_(std::move(label)), services_(services) {}

std::shared_ptr<IconSwitchCell> IconSwitchCell::create(const std::string& label, AppServices& services) {
    auto cell = make(label, services);
    cell->Switch = ui::Switch::create({0, 0, 94, 27});
    cell->Switch->setBackgroundColor(ui::Color::clear());
    cell->setAccessoryView(cell->Switch);
    cell->setText(label);
    cell->setFont(ui::Font{"Helvetica", 15});
    cell->setSelectionStyle(ui::CellSelectionStyle::None);
    const Option* option = findOption(label);
    if (!option) return cell;
    // The cell owns the switch, so the switch's callback must not own the cell.
    std::weak_ptr<IconSwitchCell> weak = cell;
    cell->Switch->onValueChanged = [weak](ui::Switch&) {
        if (auto self = weak.lock()) self->valueChanged();
    };
    cell->Switch->setOn(read(*option), false);
    return cell;
}

void IconSwitchCell::valueChanged() {
    const Option* option = findOption(label_);
    if (!option) return;
    switch (option->kind) {
        case Kind::ShowIcon: {
            bool changed;
            if (!Switch->isOn()) {
                changed = HideIconViaDisplayId(hide::kOwnDisplayId);
                showMessage("You can still launch the more app from springboard in spotlight search");
            } else {
                changed = UnHideIconViaDisplayId(hide::kOwnDisplayId);
            }
            if (changed) services_.setNeedsIconReload();
            break;
        }
        case Kind::Flip:
        case Kind::FlipInverted:
            toggleBooleanKeyState(option->key, true);
            break;
        case Kind::FlipWithNotice:
            toggleBooleanKeyState(option->key, true);
            showMessage(
                "You can get back to more app to change this setting by launching togglepane from "
                "springboard, "
                "ios5 notification section, or spotlight search page");
            break;
        case Kind::SeparateList:
            toggleBooleanKeyState(option->key, false);
            if (Table) Table->reloadData();
            services_.setNeedsRespring();
            break;
        case Kind::MaxRows:
            store(option->key, readKey(option->key) == 2 ? prefs::kThreeRows : prefs::kTwoRows);
            services_.setNeedsRespring();
            break;
        case Kind::OnUnlessZero:
            store(option->key, read(*option) ? prefs::kOff : prefs::kOn);
            services_.setNeedsRespring();
            break;
        case Kind::SpringBoardBool:
            writeSpringBoardBool(*option);
            break;
        case Kind::DeleteCarrier:
            changeCarrier(*option, services_);
            break;
        case Kind::Killswitch:
            rewriteHostsForKillswitch(read(*option));
            break;
    }
}

void IconSwitchCell::toggleBooleanKeyState(const std::string& key, bool setRespring) {
    store(key.c_str(), readKey(key.c_str()) == 1 ? prefs::kOff : prefs::kOn);
    if (setRespring) services_.setNeedsRespring();
}

bool IconSwitchCell::getBooleanKeyState(const std::string& key) {
    return readKey(key.c_str()) == 1;
}

void IconSwitchCell::showMessage(const std::string& text) {
    services_.showMessageWithTitle(text, "Hiding Icon");
}

bool IconSwitchCell::HideIconViaDisplayId(const std::string& displayId) {
    return hide::HideIconViaDisplayId(displayId);
}

bool IconSwitchCell::UnHideIconViaDisplayId(const std::string& displayId) {
    return hide::UnHideIconViaDisplayId(displayId);
}

bool IconSwitchCell::readOption(const std::string& label) {
    const Option* option = findOption(label);
    return option && read(*option);
}

bool IconSwitchCell::isKnownOption(const std::string& label) {
    return findOption(label) != nullptr;
}

void PostSpringBoardPreferenceChange(const std::string& key) {
    auto library = foundation::DynamicLibrary::open(
        "/System/Library/PrivateFrameworks/GraphicsServices.framework/GraphicsServices",
        foundation::DynamicLibrary::Binding::Lazy);
    if (!library) return;
    auto fn =
        reinterpret_cast<GSSendAppPreferencesChangedFunction>(library->symbol("GSSendAppPreferencesChanged"));
    if (fn) fn("com.apple.springboard", key.c_str());
}

}  // namespace togglepane
