/*
 * Restarts the home screen of the shared device's root, reading its pid from the pid file and
 * signalling it only after checking the process. A process counts as "ours" only when the last
 * component of its /proc executable link is exactly the program name and its root resolves to the
 * same real path as the device's root. That root comes from --root in /proc/PID/cmdline, otherwise
 * from TOGGLEPANE_ROOT in /proc/PID/environ. restart() opens a pidfd before that check and signals
 * through it, so the check and the signal reach the same process.
 */
#include "foundation/home_screen.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/root_path.h"

namespace foundation::home_screen {
namespace {

// Compared with the last component of /proc/PID/exe, exactly and case-sensitively.
constexpr const char* kProgram = "springboard";

// Reads at most `limit` bytes, looping over short reads and stopping at end of file or an error
// with what it has. A file that cannot be opened and an empty file both give "".
std::string readSmall(const std::string& path, size_t limit) {
    files::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return {};
    std::string bytes(limit, '\0');
    size_t have = 0;
    while (have < limit) {
        const ssize_t n = ::read(fd.get(), bytes.data() + have, limit - have);
        if (n <= 0) break;
        have += static_cast<size_t>(n);
    }
    bytes.resize(have);
    return bytes;
}

// readlink does not terminate the text, so its length `n` builds the string; a failing or empty
// link gives "".
std::string linkText(const std::string& path) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// A trailing NUL adds no empty part: "a\0b\0" gives {"a", "b"}, while "a\0\0b" gives {"a", "",
// "b"}.
std::vector<std::string> nulSeparated(const std::string& bytes) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        parts.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The root the process was given: --root (as a word pair or --root=DIR) before TOGGLEPANE_ROOT, made
// absolute from the process's own working folder.
std::string rootOf(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string root;
    const std::vector<std::string> args = nulSeparated(readSmall(proc + "/cmdline", 64 * 1024));
    // Starts at 1 to skip the program's own name and stops at the first root found; "--root" as
    // the last word has no value and is ignored.
    for (size_t i = 1; i < args.size() && root.empty(); ++i) {
        if (args[i] == "--root" && i + 1 < args.size()) root = args[i + 1];
        if (args[i].rfind("--root=", 0) == 0) root = args[i].substr(7);
    }
    if (root.empty()) {
        // Looked at only when the command line gave no root; the loop does not stop, so the last
        // matching entry wins.
        for (const std::string& entry : nulSeparated(readSmall(proc + "/environ", 256 * 1024))) {
            if (entry.rfind("TOGGLEPANE_ROOT=", 0) == 0) root = entry.substr(16);
        }
    }
    if (root.empty()) return {};
    // A relative root is joined to the process's working folder: cwd "/srv" and root "dev" give
    // "/srv/dev".
    if (root.front() != '/') root = linkText(proc + "/cwd") + "/" + root;
    char resolved[PATH_MAX];
    // Canonical form, so links and ".." cannot make two names of one folder differ; a root that
    // does not exist gives "", which never matches.
    return ::realpath(root.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The pid in the pid file: read as every file is, so a FIFO planted there refuses rather than hangs a
// respring; a plain decimal number.
Result<pid_t> pidFromFile() {
    ASSIGN_OR_RETURN(bytes, files::read(kPidFile));
    std::string text = std::move(bytes);
    if (text.empty()) return Error::make(ErrorCode::Corrupt, kPidFile, "empty");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Nine digits at most keep strtol's value inside pid_t's range.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return Error::make(ErrorCode::Corrupt, kPidFile, "not a process number");
    const long pid = std::strtol(text.c_str(), nullptr, 10);
    // 0 and 1 are refused as well.
    if (pid <= 1) return Error::make(ErrorCode::Corrupt, kPidFile, "not a process number");
    return static_cast<pid_t>(pid);
}

}  // namespace

bool isOurs(pid_t pid) {
    const Device device = Device::shared();
    if (!device.isConfigured() || device.isRealSystem()) return false;
    std::string exe = linkText("/proc/" + std::to_string(pid) + "/exe");
    constexpr std::string_view kDeleted = " (deleted)";  // a program rebuilt while it runs
    if (exe.size() > kDeleted.size() &&
        exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        exe.resize(exe.size() - kDeleted.size());
    const size_t slash = exe.rfind('/');
    // "/opt/x/springboard" passes; "/opt/x/springboard2" or a path without a slash does not.
    if (slash == std::string::npos || exe.substr(slash + 1) != kProgram) return false;
    char ours[PATH_MAX];
    // Both sides go through realpath, so they compare in the same form.
    if (!::realpath(device.root().c_str(), ours)) return false;
    return rootOf(pid) == ours;
}

Result<void> restart() {
    ASSIGN_OR_RETURN(pid, pidFromFile());
    // Held from before the check: if the process ends and its number is reused meanwhile, the signal below
    // goes nowhere instead of to the newcomer.
    files::Fd process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (process.get() < 0)
        return Error(ErrorCode::NotFound, errno, kPidFile, "no process " + std::to_string(pid));
    if (!isOurs(pid))
        return Error::make(ErrorCode::NotFound, kPidFile,
                           "process " + std::to_string(pid) + " is not this root's home screen");
    // If the process ends after the check, this fails (and reports NotFound) rather than reaching
    // a new process that got the number.
    if (::syscall(SYS_pidfd_send_signal, process.get(), SIGHUP, nullptr, 0) != 0)
        return Error(ErrorCode::NotFound, errno, kPidFile, "the home screen ended");
    return Result<void>::success();
}

}  // namespace foundation::home_screen
