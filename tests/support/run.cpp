/*
 * Starts child processes with their standard streams redirected to files in a private temporary
 * folder, waits for them with an optional timeout, and collects their status and output. It also
 * resolves build and source paths and offers polling helpers. Child::start forks and execs, finish
 * reaps the child and reads the files, and release, reached from the destructor, kills any live
 * child and deletes the folder. Declaring the move members deletes the copies, and each move
 * leaves the source with pid -1 and no folder, so one object at a time owns a child.
 */
#include "support/run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "support/temp_root.h"

// environ is read directly so that environmentWith can copy the whole current environment.
extern char** environ;

namespace test_support {

namespace fs = std::filesystem;

namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both yield the fallback.
    return value && *value ? value : fallback;
}

// A folder for one child's input and output, beside the test roots rather than in one of them.
std::string makeRunFolder() {
    std::string base = buildDir();
    if (base.empty() || !fs::is_directory(base)) base = "/tmp";
    std::string pattern = base + "/run-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place; on failure the empty result makes Child::start return
    // without launching.
    return ::mkdtemp(pattern.data()) ? pattern : "";
}

// This process's environment with the changes applied, as "NAME=value" strings.
std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // A variable named in changes is dropped here whatever its new value. A nullopt change
        // therefore removes it, and a set change is added back below. An entry without '=' is
        // matched by its whole text.
        if (!changes.contains(text.substr(0, text.find('=')))) entries.push_back(std::move(text));
    }
    for (const auto& [name, value] : changes) {
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

int exitStatusOf(int raw) {
    // A child ended by a signal reports -1 rather than any signal number.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace

std::string buildDir() {
    return envOr("TOGGLEPANE_BUILD_DIR", "");
}

std::string sourceDir() {
    return envOr("TOGGLEPANE_SOURCE_DIR", ".");
}

std::string toolProgram(const std::string& name) {
    return buildDir() + "/tools/" + name + "/" + name;
}

std::string applicationProgram() {
    return buildDir() + "/app/togglepane";
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool returnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call) {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::thread caller([&] {
        call();
        std::lock_guard lock(mutex);
        done = true;
        returned.notify_all();
    });
    bool unaided;
    {
        std::unique_lock lock(mutex);
        // wait_for with a predicate returns false only when done is still false after 30 seconds.
        unaided = returned.wait_for(lock, std::chrono::seconds(30), [&] { return done; });
    }
    if (!unaided) {
        // The other end, opened without waiting in turn: a reader waits for a writer, a writer for a reader.
        // Once it is closed again a reader meets the end of the file, and a writer EPIPE rather than SIGPIPE.
        ::signal(SIGPIPE, SIG_IGN);
        int end = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        if (end >= 0) ::close(end);
    }
    // The join is reached on both paths, so the thread never uses the mutex, flag or condition
    // variable after they are gone.
    caller.join();
    return unaided;
}

bool waitUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        // done is evaluated before the clock is checked, so it runs at least once even when
        // seconds is 0.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Child Child::start(const std::vector<std::string>& argv, const RunOptions& options) {
    Child child;
    child.folder_ = makeRunFolder();
    child.errorsToOutput_ = options.errorsToOutput;
    child.timeoutSeconds_ = options.timeoutSeconds;
    // With an empty argv or no folder, the child keeps pid -1; finish then reports status -1 and
    // empty output.
    if (child.folder_.empty() || argv.empty()) return child;
    const std::string in = child.folder_ + "/in", out = child.folder_ + "/out", err = child.folder_ + "/err";
    // Input goes through a regular file, so the child reads all of it and then meets end of file.
    std::ofstream(in, std::ios::binary) << options.input;

    // Everything the child needs is made before the fork: after it, only calls that are safe there.
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const std::vector<std::string> environment = environmentWith(options.environment);
    std::vector<char*> envp;
    for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const std::string cwd = options.workingDirectory.string();
    const int inFd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // With errorsToOutput no err file is opened, and the child's stderr is duplicated from the
    // stdout descriptor. Both then share one file offset and interleave in the order written.
    const int errFd =
        options.errorsToOutput ? -1 : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool asNobody = options.asNobody;

    // If fork fails, pid_ stays -1 and the object behaves as a child that never started.
    child.pid_ = ::fork();
    if (child.pid_ == 0) {
        ::dup2(inFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd >= 0 ? errFd : outFd, 2);
        // The distinct codes 126 (chdir), 125 (user switch) and 127 (exec) let a test tell these
        // start-up failures apart in Run.status.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    // The parent closes its copies. O_CLOEXEC keeps them out of other programs exec'd meanwhile,
    // while dup2 leaves the flag off on descriptors 0, 1 and 2 in the child.
    for (int fd : {inFd, outFd, errFd}) {
        if (fd >= 0) ::close(fd);
    }
    return child;
}

Child::Child(Child&& other) noexcept
    : pid_(other.pid_),
      folder_(std::move(other.folder_)),
      errorsToOutput_(other.errorsToOutput_),
      timeoutSeconds_(other.timeoutSeconds_) {
    other.pid_ = -1;
    other.folder_.clear();
}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        // release first kills and removes whatever this object held, so the child it is giving up
        // is not left running.
        release();
        pid_ = other.pid_;
        folder_ = std::move(other.folder_);
        errorsToOutput_ = other.errorsToOutput_;
        timeoutSeconds_ = other.timeoutSeconds_;
        other.pid_ = -1;
        other.folder_.clear();
    }
    return *this;
}

Child::~Child() {
    release();
}

void Child::release() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // Reaping after SIGKILL leaves no zombie; the loop retries only when a signal interrupts
        // waitpid.
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        folder_.clear();
    }
}

std::string Child::outputSoFar() const {
    return folder_.empty() ? std::string() : slurp(folder_ + "/out");
}

Run Child::finish() {
    Run result;
    if (pid_ > 0) {
        int raw = 0;
        bool ended = true;
        if (timeoutSeconds_ > 0) {
            // waitUntil polls with WNOHANG every 20 ms. With a 0.5 second timeout, a child still
            // running after about 0.5 s is killed and reaped, and its status becomes -1.
            ended = waitUntil([&] { return ::waitpid(pid_, &raw, WNOHANG) == pid_; }, timeoutSeconds_);
            if (!ended) {
                ::kill(pid_, SIGKILL);
                while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
                }
            }
        } else {
            while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = -1;
        result.status = ended ? exitStatusOf(raw) : -1;
    }
    if (!folder_.empty()) {
        result.out = slurp(folder_ + "/out");
        // The files are read only after the child has been reaped, so all it wrote is there;
        // release then deletes them.
        if (!errorsToOutput_) result.err = slurp(folder_ + "/err");
    }
    release();
    return result;
}

Run Child::stop(int signal) {
    // What the signal does is left to finish. Without a timeout, finish waits as long as a child
    // that ignores the signal keeps running.
    if (pid_ > 0) ::kill(pid_, signal);
    return finish();
}

Run run(const std::vector<std::string>& argv, const RunOptions& options) {
    return Child::start(argv, options).finish();
}

Run runScript(const TempRoot& root, const std::string& commands, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> argv{applicationProgram(), "--root", root.path(), "--script", "--verbose"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    RunOptions options;
    options.input = commands;
    return run(argv, options);
}

}  // namespace test_support
