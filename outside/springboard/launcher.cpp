/*
 * Starts the settings application as a child process and learns its web address. launch forks and
 * execs the program with the root and a loopback serve address, then reads its standard output
 * through a pipe until an http(s) address appears. After that it hands the pipe to the main run
 * loop to be drained. running() reaps the child without blocking and forgets the address once it
 * has ended. The destructor terminates and waits for a child that is still running.
 */
#include "launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>

#include "foundation/runloop.h"

namespace springboard {

namespace {

// Where a package installs both: the settings application beside the home screen's own program.
std::string applicationBesideUs() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "";
    // The file counts only when access grants execute permission; otherwise "" is returned and
    // launch reports that no program was given.
    const std::filesystem::path beside = self.parent_path() / "togglepane";
    return ::access(beside.c_str(), X_OK) == 0 ? beside.string() : "";
}

}  // namespace

ApplicationLauncher::ApplicationLauncher(std::string program, std::vector<std::string> arguments,
                                         std::string root)
    : program_(program.empty() ? applicationBesideUs() : std::move(program)),
      arguments_(std::move(arguments)),
      root_(std::move(root)) {}

ApplicationLauncher::~ApplicationLauncher() {
    if (drain_) foundation::RunLoop::main().removeSource(drain_);
    if (output_ >= 0) ::close(output_);
    // As on a device, the application does not outlive the home screen that started it.
    if (running()) {
        ::kill(child_, SIGTERM);
        ::waitpid(child_, nullptr, 0);
    }
}

bool ApplicationLauncher::running() {
    // waitpid with WNOHANG returns 0 while the child lives. An exit or an error both clear child_
    // and url_, so a later launch starts afresh.
    if (child_ <= 0) return false;
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == 0) return true;
    child_ = -1;
    url_.clear();
    return false;
}

// The reasons are shown as they are, after "could not be started: ".
foundation::Result<std::string> ApplicationLauncher::launch() {
    using foundation::Error;
    using foundation::ErrorCode;
    // A child still running with a known address is reused rather than started again.
    if (running() && !url_.empty()) return url_;
    if (program_.empty())
        return Error::make(ErrorCode::InvalidArgument, "", "no application program was given (--app)");
    if (drain_) foundation::RunLoop::main().removeSource(drain_), drain_ = 0;
    if (output_ >= 0) ::close(output_), output_ = -1;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return Error::make(ErrorCode::IO, "", "cannot make a pipe");
    std::vector<std::string> args = {program_};
    args.insert(args.end(), arguments_.begin(), arguments_.end());
    // Port 0 lets the application pick a free port; the address it prints is the only way to learn
    // which.
    for (const char* extra : {"--root", root_.c_str(), "--serve", "127.0.0.1:0"}) args.emplace_back(extra);
    std::vector<char*> argv;
    // argv is built before fork, so the child only adjusts its descriptors, signals and session
    // before execv.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]), ::close(pipeFds[1]);
        return Error::make(ErrorCode::IO, "", "cannot start a process");
    }
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);  // the home screen's blocked signals are not the child's
        ::setsid();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    child_ = pid;
    output_ = pipeFds[0];
    std::string printed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    static const std::regex address(R"(https?://\S+)");
    std::smatch found;
    while (std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {output_, POLLIN, 0};
        // Polls in 100 ms steps for up to 10 seconds; a timeout just rechecks the deadline.
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0) break;
        printed.append(buffer, std::size_t(n));
        // Output accumulates across reads, so an address split over two reads still matches; the
        // first match is kept.
        if (std::regex_search(printed, found, address)) {
            url_ = found.str();
            break;
        }
    }
    if (url_.empty())
        return Error::make(ErrorCode::IO, "", running() ? "it printed no address" : "it ended at once");
    // Whatever the application prints later is read and dropped, so it never blocks on a full pipe.
    drain_ = foundation::RunLoop::main().addSource(output_, [this] {
        char buffer[512];
        // Data is read and dropped; end of file or an error removes the source and closes the
        // pipe.
        if (::read(output_, buffer, sizeof buffer) <= 0) {
            foundation::RunLoop::main().removeSource(drain_);
            drain_ = 0;
            ::close(output_);
            output_ = -1;
        }
    });
    return url_;
}

}  // namespace springboard
