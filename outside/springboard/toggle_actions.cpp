/*
 * Maps each toggle to the notifications it posts and the place its state is read from, then acts
 * on a tap. behaviourOf is the single source: toggleIsOn and tapToggle each call it again.
 * tapToggle reads the current state before choosing between turnOff and turnOn, so the choice
 * follows the state before the tap. Every call reads files afresh.
 */
#include "toggle_actions.h"

#include "contract/daemon.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/plist.h"
#include "foundation/standins.h"

namespace springboard {
namespace {

namespace plist = foundation::plist;
namespace files = foundation::files;
namespace daemon = contract::daemon;

constexpr const char* kSshMarker = contract::daemon::kSshOffMarker;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Returns the text up to the first space, tab or line break: "up\n" gives "up", and an unreadable
// file gives "".
std::string firstWord(const std::string& devicePath) {
    foundation::Result<std::string> text = files::read(devicePath);
    if (!text) return "";
    std::string word;
    for (char c : *text) {
        if (c == '\n' || c == ' ' || c == '\r' || c == '\t') break;
        word += c;
    }
    return word;
}

// A failed read counts as no stored states, so every own-file toggle shows off.
plist::Dict ownStates() {
    auto read = plist::readDictionary(kToggleStateFile);
    return read ? *read->get<plist::Dict>() : plist::Dict{};
}

// The name is recorded even when posting fails, so the returned list names what was attempted.
void post(const std::string& name, std::vector<std::string>& posted) {
    if (auto status = foundation::notifyPost(name); !status)
        foundation::log("Togglepane: cannot post " + name + ": " + status.error().message());
    posted.push_back(name);
}

// A hold on a radio's toggle opens its page of the system's Settings, as the window does on a device.
std::string holdPageOf(const std::string& toggle) {
    static const std::pair<const char*, const char*> pages[] = {
        {"Wi-Fi", "Wi-Fi"},      {"Bluetooth", "Bluetooth"}, {"Location", "Location Services"},
        {"3g", "Cellular Data"}, {"Edge", "Cellular Data"},  {"Brightness", "Brightness"},
    };
    for (const auto& [name, page] : pages)
        if (toggle == name) return page;
    return "";
}

}  // namespace

// Indicators that are off give an empty list. Otherwise it returns the toggles whose name is in
// the hold table, in the given order.
std::vector<std::string> holdIndicated(const std::vector<Toggle>& toggles, bool indicators) {
    std::vector<std::string> out;
    if (!indicators) return out;
    for (const Toggle& toggle : toggles)
        if (!holdPageOf(toggle.name).empty()) out.push_back(toggle.name);
    return out;
}

bool wifiIsUp() {
    return firstWord(foundation::standins::interfaceState("en0")) == "up";
}

ToggleBehaviour behaviourOf(const Toggle& toggle) {
    ToggleBehaviour b;
    b.holdPage = holdPageOf(toggle.name);
    std::vector<std::string> names = toggle.notifications;
    // Names from the Info.plist win; the built-in sets apply only when it names nothing. An
    // unknown toggle with no names posts nothing and keeps its state in its own file.
    if (names.empty()) {
        if (toggle.name == "Wi-Fi")
            names = {daemon::kEnableWifi, daemon::kDisableWifi};
        else if (toggle.name == "Edge" || toggle.name == "3g")
            names = {daemon::kEnableEdge, daemon::kDisableEdge};
        else if (toggle.name == "SSH")
            names = {daemon::kEnableSsh, daemon::kDisableSsh, daemon::kGetSshState};
        else if (toggle.name == "Respring")
            names = {daemon::kRespring};
    }
    // One name makes the toggle momentary with no state source. Two or more give enable and
    // disable, a third is the refresh, and any further names are ignored.
    if (names.size() == 1) {
        b.turnOn = names;
        b.momentary = true;
        return b;
    }
    if (names.size() >= 2) {
        b.turnOn = {names[0]};
        b.turnOff = {names[1]};
        if (names.size() >= 3) b.refresh = names[2];
    }
    // The source is found by matching a prefix against the daemon's enable names, so a custom list
    // that starts with one still reads the daemon's state. With several matches, the last one
    // wins.
    for (const std::string& name : names) {
        if (startsWith(name, daemon::kEnableWifi)) b.source = ToggleBehaviour::Source::Wifi;
        if (startsWith(name, daemon::kEnableEdge)) b.source = ToggleBehaviour::Source::Edge;
        if (startsWith(name, daemon::kEnableSsh)) b.source = ToggleBehaviour::Source::Ssh;
    }
    return b;
}

bool toggleIsOn(const Toggle& toggle) {
    const ToggleBehaviour b = behaviourOf(toggle);
    if (b.momentary) return false;
    switch (b.source) {
        case ToggleBehaviour::Source::Wifi:
            return wifiIsUp();
        case ToggleBehaviour::Source::Edge:
            return firstWord(foundation::standins::kEdgeState) == "on";
        case ToggleBehaviour::Source::Ssh:
            // The daemon leaves the marker while SSH is off, so its absence means on.
            return !files::exists(kSshMarker);
        case ToggleBehaviour::Source::OwnFile:
            break;
    }
    plist::Dict states = ownStates();
    auto it = states.find(toggle.name);
    // A missing entry or a value that is not a boolean reads as off.
    if (it == states.end()) return false;
    const bool* on = it->second.get<bool>();
    return on != nullptr && *on;
}

std::vector<std::string> tapToggle(const Toggle& toggle) {
    const ToggleBehaviour b = behaviourOf(toggle);
    std::vector<std::string> posted;
    if (b.momentary) {
        for (const auto& name : b.turnOn) post(name, posted);
        return posted;
    }
    const bool on = toggleIsOn(toggle);
    if (b.source == ToggleBehaviour::Source::OwnFile) {
        // A state file that cannot be read is left alone: writing it from nothing would lose the others.
        auto read = plist::readDictionary(kToggleStateFile);
        // A missing file means first use and starts from an empty dictionary; any other read error
        // posts nothing.
        if (!read && read.error().code != foundation::ErrorCode::NotFound) {
            foundation::log("Togglepane: cannot read " + std::string(kToggleStateFile) + "; " + toggle.name +
                            " stays as it is");
            return posted;
        }
        plist::Dict states = read ? *read->get<plist::Dict>() : plist::Dict{};
        states[toggle.name] = !on;
        // A folder that cannot be made fails the write below, which is logged.
        foundation::ignore(files::mkdirs("/var/mobile/Library/SpringBoard"));
        // Replaced whole but not synced: the state shows at once, and a stand-in has no power loss to
        // survive (a sync on the tap's way took up to a tenth of a second).
        if (auto status = files::createFresh(
                kToggleStateFile, plist::serialize(plist::Value(std::move(states)), plist::Format::Xml));
            !status)
            foundation::log("Togglepane: cannot save the state of " + toggle.name + ": " +
                            status.error().message());
    }
    // Own-file toggles also post their names, when any are given, after the file is written.
    for (const auto& name : on ? b.turnOff : b.turnOn) post(name, posted);
    return posted;
}

}  // namespace springboard
