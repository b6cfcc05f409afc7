// A throw-away device root for the application's tests: made under the build directory (or /tmp), laid out
// with what the application reads (system version, bundle, hosts file, preference and data folders, a
// respring stand-in that records its call), removed afterwards. Also runs the togglepane program on it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/device.h"

namespace app_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A real image from the embedded root, so the toolkit decodes it.
inline std::string samplePng() {
    return slurp(fs::path(TOGGLEPANE_TEST_SOURCE_DIR) /
                 "device/var/mobile/Library/Togglepane/Themes/Default/Close.png");
}

class AppRoot {
  public:
    explicit AppRoot(const std::string& systemVersion = "5.1.1") {
        const char* build = std::getenv("TOGGLEPANE_BUILD_DIR");
        std::string pattern =
            (build && *build ? std::string(build) : std::string("/tmp")) + "/app-root-XXXXXX";
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
        write("/System/Library/CoreServices/SystemVersion.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
              "version=\"1.0\"><dict><key>ProductVersion</key>"
              "<string>" +
                  systemVersion + "</string></dict></plist>\n");
        write("/etc/hosts", kDefaultHosts);
        for (const char* dir : {"/var/mobile/Library/Preferences", "/var/mobile/Library/Togglepane",
                                "/var/mobile/Documents", "/var/log", "/usr/lib", "/tmp"})
            fs::create_directories(real(dir));
        fs::create_directories(real("/Applications/Togglepane.app"));
        fs::copy(APP_BUNDLE_DIR, real("/Applications/Togglepane.app"), fs::copy_options::recursive);
        write("/usr/bin/respring", "#!/bin/sh\necho respring >> \"$TOGGLEPANE_ROOT/var/log/commands.log\"\n");
        fs::permissions(real("/usr/bin/respring"), fs::perms::owner_all, fs::perm_options::add);
        for (const char* command : {"chown", "killall", "uicache"})
            fs::copy_file(std::string(STANDIN_BIN_DIR) + "/" + command,
                          real(std::string("/usr/bin/") + command));
    }
    ~AppRoot() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    AppRoot(const AppRoot&) = delete;
    AppRoot& operator=(const AppRoot&) = delete;

    static constexpr const char* kDefaultHosts =
        "##\n# Host Database\n##\n127.0.0.1\tlocalhost\n::1             localhost\n";

    const std::string& path() const { return path_; }
    std::string real(const std::string& devicePath) const { return path_ + devicePath; }

    // Makes this root the one the process's device-path helpers use, and the one the stand-ins read.
    void makeShared() const {
        foundation::Device::setShared(foundation::Device(path_));
        ::setenv("TOGGLEPANE_ROOT", path_.c_str(), 1);
    }

    void write(const std::string& devicePath, const std::string& bytes) const {
        fs::create_directories(fs::path(real(devicePath)).parent_path());
        std::ofstream(real(devicePath), std::ios::binary) << bytes;
    }
    std::string read(const std::string& devicePath) const { return slurp(real(devicePath)); }
    bool exists(const std::string& devicePath) const { return fs::exists(real(devicePath)); }
    std::string commands() const { return read("/var/log/commands.log"); }

    // The device's model ("iPhone", "iPod", "iPad") and name, as the system's Device.plist gives them.
    void setDevice(const std::string& model, const std::string& name = "Test") const {
        write("/System/Library/CoreServices/Device.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Model</key>"
              "<string>" +
                  model + "</string><key>Name</key><string>" + name + "</string></dict></plist>\n");
    }

    // The outside libraries, copied from the build to their device paths.
    void installHideLibrary() const { install(HIDE_LIBRARY_FILE, "/usr/lib/hide.dylib"); }
    void installActivator() const {
        install(ACTIVATOR_FILE, "/Library/MobileSubstrate/DynamicLibraries/Activator.dylib");
    }
    void installGraphicsServices() const {
        install(GRAPHICS_SERVICES_FILE,
                "/System/Library/PrivateFrameworks/GraphicsServices.framework/GraphicsServices");
    }

    void setPreferences(const std::string& dictBody) const {
        write("/var/mobile/Library/Preferences/com.marlowe.togglepane.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody +
                  "</dict></plist>\n");
    }

    struct Run {
        int status = -1;
        std::string out;
        std::string err;  // the log lines (--verbose)
    };
    // Runs `togglepane --root ROOT --script --verbose` with `commands` on its standard input.
    Run runScript(const std::string& commands, const std::vector<std::string>& extraArgs = {}) const {
        const std::string in = real("/tmp/.script-in"), out = real("/tmp/.script-out"),
                          err = real("/tmp/.script-err");
        std::ofstream(in) << commands;
        std::string cmd =
            std::string("'") + TOGGLEPANE_PROGRAM + "' --root '" + path_ + "' --script --verbose";
        for (const auto& arg : extraArgs) cmd += " '" + arg + "'";
        cmd += " <'" + in + "' >'" + out + "' 2>'" + err + "'";
        Run run;
        int raw = std::system(cmd.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = slurp(out);
        run.err = slurp(err);
        fs::remove(in);
        fs::remove(out);
        fs::remove(err);
        return run;
    }

  private:
    void install(const char* from, const std::string& devicePath) const {
        fs::create_directories(fs::path(real(devicePath)).parent_path());
        fs::copy_file(from, real(devicePath), fs::copy_options::overwrite_existing);
    }
    std::string path_;
};

}  // namespace app_test
