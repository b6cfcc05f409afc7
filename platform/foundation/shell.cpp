#include "foundation/shell.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/root_path.h"
#include "foundation/standins.h"
#include "foundation/strict_path.h"

extern char** environ;

namespace foundation::shell {
namespace {

using Kind = Command::Kind;

constexpr const char* kCommandsLog = "/var/log/commands.log";
constexpr const char* kSearchPath[] = {"/usr/bin", "/bin", "/usr/sbin", "/sbin"};

// Success when the command exited with status 0; else its exit status (128 + N for signal N, as the shell
// reports it), or why it could not be waited for.
Result<void> waitFor(pid_t pid, const Command& command) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return Error::fromErrno(errno, command.text()).during("wait for");
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Result<void>::success();
    if (!WIFEXITED(status) && !WIFSIGNALED(status))
        return Error::make(ErrorCode::IO, command.text(), "could not be run");
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return Error::make(ErrorCode::IO, command.text(), "exit status " + std::to_string(code));
}

// The real system: /bin/sh -c, with the real user id switched in the child only, so the caller's ids never
// change and nothing can fail to switch back.
Result<void> runOnRealSystem(const Command& command, std::optional<int> asUser) {
    const std::string text = command.text();
    pid_t pid = ::fork();
    if (pid < 0) return Error::fromErrno(errno, text).during("run");
    if (pid == 0) {
        // Only async-signal-safe calls here: the parent may have other threads.
        if (asUser && static_cast<uid_t>(*asUser) != ::getuid()) {
            // Ignored on purpose when not permitted: the command then runs as the caller, as it always did.
            [[maybe_unused]] int rc = ::setuid(static_cast<uid_t>(*asUser));
        }
        ::execl("/bin/sh", "sh", "-c", text.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return waitFor(pid, command);
}

// The environment of a program started under the root: its tools first on PATH, the root named.
std::vector<std::string> programEnvironment(const std::string& root) {
    std::vector<std::string> env;
    std::string path;
    for (const char* dir : kSearchPath) path += root + dir + ":";
    const char* hostPath = std::getenv("PATH");
    path += hostPath && *hostPath ? hostPath : "/usr/bin:/bin";
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "PATH=", 5) != 0 && std::strncmp(*e, "TOGGLEPANE_ROOT=", 16) != 0)
            env.emplace_back(*e);
    }
    env.push_back("PATH=" + path);
    env.push_back("TOGGLEPANE_ROOT=" + root);
    return env;
}

// Starts the program open at `program` and waits for it. The descriptor is duplicated in the child without
// close-on-exec: a "#!" script's interpreter opens the script through /dev/fd.
Result<void> startProgram(const Command& command, const files::Fd& program, const std::string& root) {
    std::vector<std::string> env = programEnvironment(root);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string name = command.argv().front();
    char* argv[] = {name.data(), nullptr};
    pid_t pid = ::fork();
    if (pid < 0) return Error::fromErrno(errno, name).during("run");
    if (pid == 0) {
        const int fd = ::dup(program.get());
        if (fd >= 0) ::fexecve(fd, argv, envp.data());
        ::_exit(127);
    }
    return waitFor(pid, command);
}

Result<files::Fd> findProgram(const Command& command) {
    const std::string& name = command.argv().front();
    if (command.kind() == Kind::Program) return files::strict::openProgram(name);
    if (name.find('/') != std::string::npos)
        return Error::make(ErrorCode::InvalidArgument, name, "a bare program name was expected");
    for (const char* dir : kSearchPath) {
        Result<files::Fd> program = files::strict::openProgram(std::string(dir) + "/" + name);
        if (program || program.error().code != ErrorCode::NotFound) return program;
    }
    return Error::make(ErrorCode::NotFound, name, "not found");
}

Result<void> standIn(const Command& command) {
    standins::Output output;
    const int status = standins::run(command.argv(), output);
    if (status == 0) return Result<void>::success();
    while (!output.err.empty() && output.err.back() == '\n') output.err.pop_back();
    return Error::make(ErrorCode::IO, command.text(),
                       output.err.empty() ? "exit status " + std::to_string(status) : output.err);
}

Error refusal(const Command& command) {
    return Error::make(ErrorCode::Refused, command.text(),
                       "not a command this system carries out under a device root");
}

Result<void> carryOut(const Command& command, const std::string& root) {
    const std::vector<std::string>& argv = command.argv();
    switch (command.kind()) {
        case Kind::RemoveAll:
            return files::strict::removeAll(argv.back());
        case Kind::RemoveEntries:
            return files::strict::removeEntries(argv.back());
        case Kind::Chmod:
            return files::strict::chmod(argv.back(), command.mode());
        case Kind::Chown:
        case Kind::StandIn:
            return standIn(command);
        case Kind::LaunchctlListed:
            if (standins::jobLoaded(argv.back())) return Result<void>::success();
            return Error::make(ErrorCode::NotFound, argv.back(), "not loaded");
        case Kind::Program:
        case Kind::ProgramOnPath: {
            ASSIGN_OR_RETURN(program, findProgram(command));
            return startProgram(command, program, root);
        }
        case Kind::Other:
            break;
    }
    return refusal(command);
}

Result<void> runUnderRoot(const std::string& root, const Command& command, std::optional<int> asUser) {
    if (command.kind() == Kind::Other) {
        log("shell: refusing " + refusal(command).message());
        return refusal(command);
    }
    if (asUser) recordCommand("uid " + std::to_string(*asUser));
    recordCommand(command.text());
    Result<void> done = carryOut(command, root);
    if (!done && command.kind() != Kind::LaunchctlListed) log("shell: " + done.error().message());
    return done;
}

}  // namespace

Result<void> run(const Command& command, std::optional<int> asUser) {
    const Device device = Device::shared();
    if (!device.isConfigured()) {
        // No root was chosen: running it would act on the real system, which must be asked for explicitly.
        log("shell: no device root set; not running: " + command.text());
        return Error::make(ErrorCode::NoRoot, command.text());
    }
    if (device.isRealSystem()) return runOnRealSystem(command, asUser);
    return runUnderRoot(device.root(), command, asUser);
}

void recordCommand(std::string_view line) {
    if (!Device::shared().isConfigured()) return;
    ignore(files::mkdirs("/var/log"));  // a failure shows up as the open failing below
    // Without waiting, and only onto a regular file: a FIFO planted at the log would hold every command.
    Result<files::Fd> fd =
        files::openInRoot(kCommandsLog, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (!fd) return;  // the record is a courtesy for the user and tests; the command still runs
    struct stat st {};
    if (::fstat(fd->get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    std::string text(line);
    text += '\n';
    // One write with O_APPEND: lines from commands running at the same time never interleave.
    [[maybe_unused]] ssize_t n = ::write(fd->get(), text.data(), text.size());
}

}  // namespace foundation::shell
