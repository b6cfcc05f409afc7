// The one way any part of the system runs a command (the platform's system()), named by its operation and
// arguments (command.h).
//
// Under "--root /" the command's text runs with /bin/sh -c, as a device's shell would run it. Under any other
// root no text reaches a shell: the command is carried out natively, on descriptors opened inside the root
// with no link followed (strict_path.h, standins.h); a program (respring, a command file) is started by a
// descriptor of its file, with the root's usr/bin, bin, usr/sbin and sbin first on PATH and TOGGLEPANE_ROOT
// set; a user-id switch is recorded ("uid N"), not performed; a command outside the fixed set is refused and
// logged. Each command carried out there is recorded in the root's /var/log/commands.log by its text.
#pragma once
#include <optional>
#include <string_view>

#include "command.h"
#include "result.h"

namespace foundation::shell {

// Runs the command to completion: success when it did what it was asked (exit status 0), else why not.
// `asUser`: the real user id the command runs under (0 root, 501 mobile).
Result<void> run(const Command& command, std::optional<int> asUser = {});

// Appends one line to the root's /var/log/commands.log, with one write that never follows a link.
void recordCommand(std::string_view line);

}  // namespace foundation::shell
