#include "requests.h"

#include <chrono>
#include <thread>

#include "contract/daemon.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/shell.h"

namespace {

namespace daemon = contract::daemon;
using foundation::shell::Command;

constexpr const char* kCommands = kCommandDirectory;
constexpr const char* kSSHOff = contract::daemon::kSshOffMarker;
constexpr const char* kSSHJob = "/Library/LaunchDaemons/com.openssh.sshd.plist";
constexpr const char* kSpringBoardJob = "/System/Library/LaunchDaemons/com.apple.SpringBoard.plist";

// Runs one command and says what it ran and how it went, so a verbose daemon shows each step of a request.
bool runLogged(const Command& command) {
    foundation::Result<void> done = foundation::shell::run(command);
    foundation::log("Ran " + command.text() + (done ? "" : " (" + done.error().message() + ")"));
    return done.ok();
}

// Exit statuses are ignored on purpose: a toggle has no way to show a failure, and the next command of a
// sequence must still run. The same goes for the marker file: when it cannot change, the state shown stays.
void setSSHOffMarker(bool off) {
    if (off) {
        foundation::ignore(foundation::files::createEmpty(kSSHOff));
    } else {
        foundation::ignore(foundation::files::remove(kSSHOff));
    }
}

}  // namespace

void EnableWifi(const std::string&) {
    // Down and up again even when already up: that is how a stuck interface gets going.
    runLogged(Command::ifconfig("en0", true));
    runLogged(Command::ifconfig("en0", false));
    runLogged(Command::ifconfig("en0", true));
}

void DisableWifi(const std::string&) {
    runLogged(Command::ifconfig("en0", false));
    runLogged(Command::ifconfig("en0", true));
    runLogged(Command::ifconfig("en0", false));
}

void EnableEdge(const std::string&) {
    runLogged(Command::edge(true));
}

void DisableEdge(const std::string&) {
    runLogged(Command::edge(false));
}

void EnableSSH(const std::string&) {
    runLogged(Command::launchctlLoad(kSSHJob));
    setSSHOffMarker(false);
}

void DisableSSH(const std::string&) {
    runLogged(Command::launchctlUnload(kSSHJob));
    setSSHOffMarker(true);
}

void GetSSHState(const std::string&) {
    const bool loaded = runLogged(Command::launchctlListed("com.openssh.sshd"));
    setSSHOffMarker(!loaded);
}

void Respring(const std::string&) {
    runLogged(Command::programOnPath("respring"));
}

void RestartSpringboard(const std::string&) {
    runLogged(Command::launchctlUnload(kSpringBoardJob));
    // The home screen needs a moment to go away before it can be started again; requests wait meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    runLogged(Command::launchctlLoad(kSpringBoardJob));
}

void GenericCommand(const std::string& name) {
    foundation::log("Running command " + name + "\n");
    // The name comes from a file name, which may hold spaces, quotes, ";" or "$(...)": it stays one word (the
    // text form quotes it), so that one file runs and nothing else.
    runLogged(Command::program(std::string(kCommands) + "/" + name));
}

std::span<const FixedRequest> FixedRequests() {
    static const FixedRequest fixed[] = {
        {daemon::kEnableWifi, EnableWifi, "switch Wi-Fi on (ifconfig en0 up, down, up)"},
        {daemon::kDisableWifi, DisableWifi, "switch Wi-Fi off (ifconfig en0 down, up, down)"},
        {daemon::kEnableEdge, EnableEdge, "switch EDGE on (edge on)"},
        {daemon::kDisableEdge, DisableEdge, "switch EDGE off (edge off)"},
        {daemon::kEnableSsh, EnableSSH, "start the SSH server, remove /tmp/sshoff"},
        {daemon::kDisableSsh, DisableSSH, "stop the SSH server, create /tmp/sshoff"},
        {daemon::kGetSshState, GetSSHState, "set /tmp/sshoff from whether the SSH server runs"},
        {daemon::kRespring, Respring, "run respring"},
        {daemon::kRestartSpringboard, RestartSpringboard, "restart the home screen (launchctl)"},
    };
    return fixed;
}

void RegisterRequests() {
    auto& center = foundation::NotificationCenter::darwin();
    for (const FixedRequest& request : FixedRequests()) {
        center.addObserver(request.name, [handler = request.handler](const std::string& name) {
            foundation::log("Handling " + name);
            handler(name);
        });
    }

    // Taken once: a command file added later is not heard until the daemon restarts.
    for (const std::string& name : foundation::files::listForShowing(kCommands)) {
        foundation::log("Registering command " + name + "\n");
        center.addObserver(name, GenericCommand);
    }
}
