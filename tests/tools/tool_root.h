// A throw-away device root for the root tools' tests: made under the build directory (or /tmp), seeded
// with the stand-in commands and the tools a test needs, removed afterwards. Also runs a tool as a child.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/device.h"

extern char** environ;

namespace tools_test {

namespace fs = std::filesystem;

inline std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

inline std::string buildDir() {
    return envOr("TOGGLEPANE_BUILD_DIR", TOGGLEPANE_TEST_BUILD_DIR);
}
inline std::string sourceDir() {
    return envOr("TOGGLEPANE_SOURCE_DIR", TOGGLEPANE_TEST_SOURCE_DIR);
}

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Polls `done` every 20 ms for up to `seconds`.
inline bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class ToolRoot {
  public:
    // `parent/root` is the device root; `parent` holds it so a test can see that nothing beside it changed.
    ToolRoot() {
        std::string base = fs::is_directory(buildDir()) ? buildDir() : "/tmp";
        std::string pattern = base + "/tools-test-XXXXXX";
        parent_ = ::mkdtemp(pattern.data()) ? pattern : "";
        root_ = parent_ / "root";
        fs::create_directories(root_ / "usr/bin");
        fs::create_directories(root_ / "var/log");
        fs::create_directories(root_ / "tmp");
        for (const auto& entry : fs::directory_iterator(fs::path(sourceDir()) / "outside/bin")) {
            if (entry.path().filename() != "CMakeLists.txt") installProgram(entry.path());
        }
        foundation::Device::setShared(foundation::Device(root_.string()));
    }
    ~ToolRoot() {
        std::error_code ignored;
        if (!parent_.empty()) fs::remove_all(parent_, ignored);
    }
    ToolRoot(const ToolRoot&) = delete;
    ToolRoot& operator=(const ToolRoot&) = delete;

    const fs::path& root() const { return root_; }
    const fs::path& parent() const { return parent_; }
    fs::path real(const std::string& devicePath) const { return root_ / devicePath.substr(1); }

    void installProgram(const fs::path& from) {
        fs::copy_file(from, root_ / "usr/bin" / from.filename(), fs::copy_options::overwrite_existing);
    }
    // A tool built by this project, by its target folder ("respring" -> build/tools/respring/respring).
    void installTool(const std::string& name) {
        installProgram(fs::path(buildDir()) / "tools" / name / name);
    }

    void write(const std::string& devicePath, const std::string& bytes, fs::perms perms = fs::perms(0644)) {
        fs::path path = real(devicePath);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        fs::permissions(path, perms);
    }
    std::string read(const std::string& devicePath) const { return slurp(real(devicePath)); }
    bool exists(const std::string& devicePath) const { return fs::exists(real(devicePath)); }

    void setVersion(const std::string& version) {
        write("/System/Library/CoreServices/SystemVersion.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
              "\t<key>ProductVersion</key>\n\t<string>" +
                  version + "</string>\n</dict>\n</plist>\n");
    }

    std::vector<std::string> commandLog() const { return linesOf(read("/var/log/commands.log")); }

  private:
    fs::path parent_;
    fs::path root_;
};

// Starts `program args...` with stdout and stderr going to `output`; returns the pid (-1 on failure).
inline pid_t spawn(const std::vector<std::string>& argv, const fs::path& output, const fs::path& cwd = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs a program to completion; returns its exit status (-1 when it did not exit normally).
inline int runToEnd(const std::vector<std::string>& argv, const fs::path& output) {
    pid_t pid = spawn(argv, output);
    if (pid < 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program for at most `seconds`; its exit status, or -1 when it had to be killed or did not exit
// normally.
inline int runWithin(const std::vector<std::string>& argv, const fs::path& output, double seconds) {
    pid_t pid = spawn(argv, output);
    if (pid < 0) return -1;
    int status = 0;
    bool ended = waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (!ended) {
        ::kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0) {
        }
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tools_test
