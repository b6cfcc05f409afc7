// A throw-away device root for one test. The root is a folder "root" inside a folder of its own (top()), so a
// test has room beside the root for what must stay outside it. It is made under the build directory (or
// /tmp), laid out as the test asks, made the process's device through a scoped root, and removed afterwards.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/device.h"

namespace test_support {

// What a new root holds.
enum class Layout {
    Empty,        // nothing
    Tools,        // /usr/bin with every stand-in command, /var/log, /tmp
    Application,  // what the application reads: system version, its bundle, hosts file, preference and data
                  // folders, the chown, killall and uicache stand-ins, a respring that records its call
    NewUser,      // the embedded device root as a new user gets it, with the bundle, the icon hiding library
                  // (hideLibrary), every stand-in command and the theme the application's first start stores
};

struct RootOptions {
    Layout layout = Layout::Empty;
    std::string systemVersion = "5.1.1";  // for Layout::Application
    std::string hideLibrary;              // for Layout::NewUser: the built library to install
    bool shared = true;                   // the process's device from the start, else from makeShared()
    bool exported = false;                // TOGGLEPANE_ROOT names it too, from the start
    bool withOutside = false;             // a folder "outside" beside the root, with a file in it

    // Shorthands: RootOptions::laidOut(Layout::Tools).exportedToo().
    static RootOptions laidOut(Layout value) {
        RootOptions options;
        options.layout = value;
        return options;
    }
    RootOptions& atVersion(std::string value) {
        systemVersion = std::move(value);
        return *this;
    }
    RootOptions& withHideLibrary(std::string value) {
        hideLibrary = std::move(value);
        return *this;
    }
    RootOptions& notShared() {
        shared = false;
        return *this;
    }
    RootOptions& exportedToo() {
        exported = true;
        return *this;
    }
    RootOptions& besideOutside() {
        withOutside = true;
        return *this;
    }
};

// path -> "mode size mtime" for everything under `top` (links are not followed): compared before and after,
// it shows what changed.
std::map<std::string, std::string> fingerprint(const std::filesystem::path& top);

class TempRoot {
  public:
    explicit TempRoot(RootOptions options = {});
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& path() const { return path_; }  // the root folder
    const std::string& top() const { return top_; }    // the folder that holds it
    std::string real(const std::string& devicePath) const { return path_ + devicePath; }
    // The folder beside the root that stands for the rest of the machine (withOutside), and the fingerprint
    // of everything in top() but the root: what must never change.
    std::string outside() const { return top_ + "/outside"; }
    std::map<std::string, std::string> outsidePrint() const;

    // Makes this root the process's device (a scoped root, for as long as this object lives) and names it in
    // TOGGLEPANE_ROOT, where the stand-in libraries and commands look; both are put back afterwards.
    void makeShared();
    void exportRoot();

    // Plain file access under the root, without the device layer in between. Writing makes the folders.
    void write(const std::string& devicePath, const std::string& bytes) const;
    void write(const std::string& devicePath, const std::string& bytes, std::filesystem::perms perms) const;
    std::string read(const std::string& devicePath) const;
    bool exists(const std::string& devicePath) const;
    void makeDirectories(const std::string& devicePath) const;
    // A file or a folder (recursively) copied to a device path, replacing what is there.
    void copyIn(const std::filesystem::path& from, const std::string& devicePath) const;

    // Programs in /usr/bin: any file, a stand-in command (built in outside/bin), a tool this project builds.
    void installProgram(const std::filesystem::path& from) const;
    void installStandIn(const std::string& name) const;
    void installStandIns() const;  // every one
    void installTool(const std::string& name) const;

    // What the stand-in commands were asked to do (/var/log/commands.log), as text and as lines.
    std::string commandLog() const;
    std::vector<std::string> commandLines() const;

    // What the device says about itself, and the application's preferences, as XML property lists.
    void setSystemVersion(const std::string& version) const;
    void setDevice(const std::string& model, const std::string& name = "Test") const;
    void setPreferences(const std::string& dictBody) const;
    // One key of them stored as the application stores it (through the preferences domain, so this root
    // must be the shared one), the rest kept.
    void setPreference(const std::string& key, const std::string& value) const;
    void setPreferenceList(const std::string& key, const std::vector<std::string>& values) const;

  private:
    void layOut(const RootOptions& options);
    std::string top_;
    std::string path_;
    std::optional<foundation::ScopedRoot> scope_;
    std::optional<std::optional<std::string>> savedEnvironment_;  // set once exported: the value before
};

// The hosts file the Application layout writes.
inline constexpr const char* kDefaultHosts =
    "##\n# Host Database\n##\n127.0.0.1\tlocalhost\n::1             localhost\n";

}  // namespace test_support
