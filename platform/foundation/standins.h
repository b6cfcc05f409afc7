// The device's own commands as this system stands them in on a device root other than "/": uicache, killall,
// launchctl, ifconfig, edge and chown. One implementation serves both the stand-in programs installed in a
// root's /usr/bin and the commands the system carries out natively (shell.h). State lives in the root
// (/var/run/edge, /var/run/ifconfig/<interface>, /var/run/launchd/loaded) and is written only through the
// file layer: whole and atomic, never through a link.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace foundation::standins {

// Where the commands leave their state, for whoever shows it (the home screen's toggles).
inline constexpr const char* kEdgeState = "/var/run/edge";
inline constexpr const char* kInterfacesFolder = "/var/run/ifconfig";

// "/var/run/ifconfig/<interface>": "up" or "down".
inline std::string interfaceState(std::string_view name) {
    return std::string(kInterfacesFolder) + "/" + std::string(name);
}

struct Output {
    std::string out;  // what the command prints for its user ("edge" alone prints the state)
    std::string err;  // what it says about a failure
};

bool isStandIn(std::string_view name);

// Runs the stand-in argv[0] with its arguments (device paths) on the shared device and answers its exit
// status. Records nothing: whoever runs it writes the command log line.
int run(const std::vector<std::string>& argv, Output& output);

// Whether launchctl holds the job with this label as loaded.
bool jobLoaded(std::string_view label);

}  // namespace foundation::standins
