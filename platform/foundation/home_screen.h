// The home screen of a device root other than "/" is the stand-in program "springboard"; the live one keeps
// its pid in /var/run/SpringBoard.pid. A respring signals it, but only once the pid is known to be that
// program running for this very root, and through a pidfd, so a number reused meanwhile is never signalled.
#pragma once
#include <sys/types.h>

#include "result.h"

namespace foundation::home_screen {

inline constexpr const char* kPidFile = "/var/run/SpringBoard.pid";

// Sends SIGHUP to the live home screen of the shared device's root, which then starts afresh. NotFound when
// none runs (no pid file, or the pid is not this root's home screen).
Result<void> restart();

// Whether `pid` is the home-screen program running for the shared device's root.
bool isOurs(pid_t pid);

}  // namespace foundation::home_screen
