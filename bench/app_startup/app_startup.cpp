// Start-up to the home menu, and the exit sequence, of the togglepane program on a throw-away device root,
// against starting a trivial program (/bin/true). Start-up runs from exec to the first answer to "screen"
// (what a user waits for); the floor from exec of /bin/true to its end, both started the same way without a
// shell. Prints medians and their ratios to the floor; the start-up line reads like every other benchmark's
// figure.
//   bench_app_startup [ITERATIONS]
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kTarget = 3.0;

std::string makeRoot() {
    std::string pattern = "/tmp/bench-app-root-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    const fs::path root = pattern;
    fs::create_directories(root / "System/Library/CoreServices");
    std::ofstream(root / "System/Library/CoreServices/SystemVersion.plist")
        << "<?xml version=\"1.0\"?><plist "
           "version=\"1.0\"><dict><key>ProductVersion</key><string>5.1.1</string>"
           "</dict></plist>\n";
    fs::create_directories(root / "etc");
    std::ofstream(root / "etc/hosts") << "127.0.0.1 localhost\n";
    for (const char* dir : {"var/mobile/Library/Preferences", "var/mobile/Library/Togglepane",
                            "var/mobile/Documents", "var/log", "usr/bin", "usr/lib",
                            "Library/MobileSubstrate/DynamicLibraries", "Applications/Togglepane.app"})
        fs::create_directories(root / dir);
    fs::copy(APP_BUNDLE_DIR, root / "Applications/Togglepane.app", fs::copy_options::recursive);
    for (const char* command : {"chown", "killall", "uicache"})
        fs::copy_file(fs::path(STANDIN_BIN_DIR) / command, root / "usr/bin" / command);
    std::ofstream(root / "usr/bin/respring") << "#!/bin/sh\nexit 0\n";
    fs::permissions(root / "usr/bin/respring", fs::perms::owner_all, fs::perm_options::add);
    fs::copy_file(HIDE_LIBRARY_FILE, root / "usr/lib/hide.dylib");
    fs::copy_file(ACTIVATOR_FILE, root / "Library/MobileSubstrate/DynamicLibraries/Activator.dylib");
    return pattern;
}

// Seconds the shell command took, start to finish.
double timeCommand(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) std::fprintf(stderr, "bench_app_startup: %s: status %d\n", command.c_str(), status);
    return seconds;
}

// Starts `argv` with standard input and output on pipes and standard error on /dev/null. -1 when it cannot.
pid_t start(const std::vector<std::string>& argv, int* input, int* output) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return -1;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        if (devNull >= 0) ::dup2(devNull, 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    if (devNull >= 0) ::close(devNull);
    ::close(in[0]);
    ::close(out[1]);
    *input = in[1];
    *output = out[0];
    return pid;
}

// Reads and drops what is left on `fd`, then waits for `pid`; its exit status, or -1.
int finish(pid_t pid, int fd) {
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
    ::close(fd);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Seconds from starting the program to the first bytes of its answer to `input`; the rest of the run (the
// end of input, the orderly teardown) is not counted. Negative when it gave no answer or failed.
double timeFirstAnswer(const std::vector<std::string>& argv, const std::string& input) {
    auto begin = std::chrono::steady_clock::now();
    int in = -1, out = -1;
    const pid_t pid = start(argv, &in, &out);
    if (pid < 0) return -1;
    const bool sent = ::write(in, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    ::close(in);
    char first[1];
    ssize_t n;
    do {
        n = ::read(out, first, 1);
    } while (n < 0 && errno == EINTR);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const int status = finish(pid, out);
    if (!sent || n != 1 || status != 0) {
        std::fprintf(stderr, "bench_app_startup: %s: no answer or status %d\n", argv[0].c_str(), status);
        return -1;
    }
    return seconds;
}

// Seconds from starting the program to its end.
double timeRun(const std::vector<std::string>& argv) {
    auto begin = std::chrono::steady_clock::now();
    int in = -1, out = -1;
    const pid_t pid = start(argv, &in, &out);
    if (pid < 0) return -1;
    ::close(in);
    const int status = finish(pid, out);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return status == 0 ? seconds : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int iterations = 15;
    if (argc > 1) {
        // A count from 1 to 1000; atoi would take "x" as 0 and "1e9" as 1 without a word.
        const std::string_view text = argv[1];
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), iterations);
        if (error != std::errc() || end != text.data() + text.size() || iterations < 1 || iterations > 1000) {
            std::fprintf(stderr,
                         "app_startup: ITERATIONS must be a whole number from 1 to 1000, not \"%s\"\n",
                         argv[1]);
            return 2;
        }
    }
    ::signal(SIGPIPE, SIG_IGN);  // a program that ends before reading its input is reported, not fatal here
    const std::string root = makeRoot();
    if (root.empty()) return 1;
    const std::string program = std::string("'") + TOGGLEPANE_PROGRAM + "' --root '" + root + "' --script";
    // "screen" answers once the home menu is built and drawn; the end of input then ends the process without
    // the exit sequence. "home" runs the exit sequence (ownership repair, and respring when asked for).
    const std::string toMenu = "printf 'screen\\n' | " + program + " >/dev/null 2>&1";
    const std::string withExit = "printf 'screen\\nhome\\n' | " + program + " >/dev/null 2>&1";
    const std::string withRespring =
        "printf 'screen\\nscroll Disable Toggles\\nswitch Disable Toggles on\\nhome\\n' | " + program +
        " >/dev/null 2>&1";

    const std::vector<std::string> app = {TOGGLEPANE_PROGRAM, "--root", root, "--script"};

    timeCommand(withExit);  // warm the page cache; the orderly exit leaves no crash marker for the next start
    std::vector<double> trivial, firstScreen, menu, exit, respring;
    bool failed = false;
    for (int i = 0; i < iterations; ++i) {
        trivial.push_back(timeRun({"/bin/true"}));
        firstScreen.push_back(timeFirstAnswer(app, "screen\n"));
        failed = failed || trivial.back() < 0 || firstScreen.back() < 0;
        menu.push_back(timeCommand(toMenu));
        exit.push_back(timeCommand(withExit));
        respring.push_back(timeCommand(withRespring));
    }
    // The exit sequence is what a run with "home" takes beyond one that ends at the end of its input.
    const double floor = median(trivial), startup = median(firstScreen), menuRun = median(menu);
    const double exitOnly = std::max(0.0, median(exit) - menuRun);
    const double exitRespring = std::max(0.0, median(respring) - menuRun);
    std::printf("app_startup: exit %.1f ms (%.1fx trivial), exit with respring %.1f ms (%.1fx)\n",
                exitOnly * 1e3, exitOnly / floor, exitRespring * 1e3, exitRespring / floor);
    std::printf("%-34s %9.2f ms  vs %-22s %9.2f ms  ratio %5.2f  (target <= %.1f)%s\n", "start to home menu",
                startup * 1e3, "exec of /bin/true", floor * 1e3, startup / floor, kTarget,
                startup / floor <= kTarget ? "" : "  ABOVE TARGET");
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return failed ? 1 : 0;
}
