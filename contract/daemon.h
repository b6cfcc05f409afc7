// What togglepaned answers: its nine fixed requests, posted as named notifications by the window's toggles,
// and the SSH marker file it leaves for the window to read. Every entry of the commands folder is a request
// too, under its own file name.
#pragma once
#include <array>

namespace contract::daemon {

inline constexpr const char* kEnableWifi = "com.togglepane.enablewifi";
inline constexpr const char* kDisableWifi = "com.togglepane.disablewifi";
inline constexpr const char* kEnableEdge = "com.togglepane.enableedge";
inline constexpr const char* kDisableEdge = "com.togglepane.disableedge";
inline constexpr const char* kEnableSsh = "com.togglepane.enablessh";
inline constexpr const char* kDisableSsh = "com.togglepane.disablessh";
inline constexpr const char* kGetSshState = "com.togglepane.getsshstate";
inline constexpr const char* kRespring = "com.togglepane.respring";
inline constexpr const char* kRestartSpringboard = "com.togglepane.restartspringboard";

// In the order the daemon registers them.
inline constexpr std::array<const char*, 9> kRequests = {kEnableWifi,  kDisableWifi, kEnableEdge,
                                                         kDisableEdge, kEnableSsh,   kDisableSsh,
                                                         kGetSshState, kRespring,    kRestartSpringboard};

// Present while the SSH server is off; the window shows the SSH toggle on when it is absent.
inline constexpr const char* kSshOffMarker = "/tmp/sshoff";

}  // namespace contract::daemon
