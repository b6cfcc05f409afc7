// Start-up to the home menu, and the exit sequence, of the togglepane program on a throw-away device root,
// against starting a trivial program (/bin/true). Prints medians and their ratios to the floor; the start-up
// line reads like every other benchmark's figure.
//   bench_app_startup [ITERATIONS]
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

    timeCommand(toMenu);  // warm the page cache
    std::vector<double> trivial, menu, exit, respring;
    for (int i = 0; i < iterations; ++i) {
        trivial.push_back(timeCommand("/bin/true"));
        menu.push_back(timeCommand(toMenu));
        exit.push_back(timeCommand(withExit));
        respring.push_back(timeCommand(withRespring));
    }
    const double floor = median(trivial), startup = median(menu);
    const double exitOnly = std::max(0.0, median(exit) - startup);
    const double exitRespring = std::max(0.0, median(respring) - startup);
    std::printf("app_startup: exit %.1f ms (%.1fx trivial), exit with respring %.1f ms (%.1fx)\n",
                exitOnly * 1e3, exitOnly / floor, exitRespring * 1e3, exitRespring / floor);
    std::printf("%-34s %9.2f ms  vs %-22s %9.2f ms  ratio %5.2f  (target <= %.1f)%s\n", "start to home menu",
                startup * 1e3, "exec of /bin/true", floor * 1e3, startup / floor, kTarget,
                startup / floor <= kTarget ? "" : "  ABOVE TARGET");
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return 0;
}
