// What a tap on a toggle does and what state the toggle shows. Work that needs root goes to togglepaned by
// its named notifications (Wi-Fi, EDGE/3G, SSH, Respring, command files); its state is read back from what
// the daemon leaves (the interface and EDGE state of the stand-in commands, the SSH marker "/tmp/sshoff").
// Toggles the daemon has no work for keep their state in the home screen's own state file.
#pragma once
#include <string>
#include <vector>

#include "home_state.h"

namespace springboard {

inline constexpr const char* kToggleStateFile = "/var/mobile/Library/SpringBoard/TogglepaneStates.plist";

struct ToggleBehaviour {
    std::vector<std::string>
        turnOn;  // posted, in order, when the toggle goes on (or on every tap: momentary)
    std::vector<std::string> turnOff;  // posted when it goes off
    std::string refresh;               // posted to have the daemon bring the state up to date; "" when none
    bool momentary = false;            // no state: every tap posts turnOn
    std::string holdPage;              // the page of the system's Settings a hold opens; "" when none
    enum class Source { Wifi, Edge, Ssh, OwnFile } source = Source::OwnFile;
};

// From the toggle's Info.plist "Notifications" (enable, disable[, refresh], or one name for a momentary
// toggle); the daemon's toggles are known by name when their Info.plist names nothing.
ToggleBehaviour behaviourOf(const Toggle& toggle);

// The toggles of `toggles` that show the hold indicator: those with a hold action, while "Shows Hold Icons"
// (`indicators`) is on.
std::vector<std::string> holdIndicated(const std::vector<Toggle>& toggles, bool indicators);

// Whether Wi-Fi is up, as the daemon left the interface: the Wi-Fi toggle's state and the status bar's.
bool wifiIsUp();

// The state shown now, read from the device (never cached).
bool toggleIsOn(const Toggle& toggle);

// A tap: posts the toggle's notifications (or flips its state in the state file). Returns the names posted.
std::vector<std::string> tapToggle(const Toggle& toggle);

}  // namespace springboard
