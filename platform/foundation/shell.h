// The one way any part of the system runs a shell command (the platform's system()).
//
// On a device root other than "/", the command runs with /bin/sh -c, device paths in the command text
// resolved inside the root (a link in the root never leads the command out of it), the root's usr/bin, bin,
// usr/sbin and sbin first on PATH and TOGGLEPANE_ROOT set; a user-id switch is recorded in
// /var/log/commands.log ("uid N") instead of being performed.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace foundation::shell {

// Runs the command to completion and returns its exit status (as system() does: 127 when not found,
// -1 when it could not be started). `asUser`: the real user id the command runs under (0 root, 501 mobile).
int run(std::string_view command, std::optional<int> asUser = {});

// The command text with every device path (an absolute path word, outside /dev) resolved inside the shared
// root, or nullopt when a path in it cannot be put on a command line safely (run() then refuses the command).
std::optional<std::string> mapDevicePaths(std::string_view command);

// Single-quotes `text` so that the shell takes it as one word, whatever it holds.
std::string quote(std::string_view text);

// Appends one line to the root's /var/log/commands.log (what the stand-in commands do).
void recordCommand(std::string_view line);

}  // namespace foundation::shell
