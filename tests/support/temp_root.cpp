/*
 * Builds a throwaway folder tree that tests address by device-style paths, and removes it again
 * when the TempRoot goes. The constructor makes a top folder, the root inside it and optionally a
 * sibling folder outside the root. It may then export the root through TOGGLEPANE_ROOT and lays
 * out the files for the chosen layout. The destructor restores the earlier TOGGLEPANE_ROOT, drops
 * the shared scope, gives the owner access to every folder again and deletes the top. Helpers
 * write plists and preferences, copy in programs, and take snapshots of the area outside the root
 * for comparison.
 */
#include "support/temp_root.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "foundation/defaults.h"
#include "support/run.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

std::string makeTop() {
    std::string base = buildDir();
    if (base.empty() || !fs::is_directory(base)) base = "/tmp";
    std::string pattern = base + "/root-XXXXXX";
    // If the build folder refuses, /tmp is tried once; when that fails too, the empty string is
    // returned.
    if (!::mkdtemp(pattern.data())) {
        pattern = "/tmp/root-XXXXXX";
        if (!::mkdtemp(pattern.data())) return "";
    }
    // mkdtemp makes it 0700; the tools' tests run programs that look at the folders above the root.
    fs::permissions(pattern, fs::perms(0755));
    return pattern;
}

constexpr const char* kDomain = "com.marlowe.togglepane";

std::string xmlPlist(const std::string& dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictBody +
           "</dict></plist>\n";
}

}  // namespace

TempRoot::TempRoot(RootOptions options) : top_(makeTop()), path_(top_ + "/root") {
    fs::create_directories(path_);
    if (options.withOutside) {
        fs::create_directories(outside());
        std::ofstream(outside() + "/keep.txt") << "outside the device root\n";
    }
    // A shared root gets a scope object built on path_, which lives until the destructor resets
    // it.
    if (options.shared) scope_.emplace(path_);
    if (options.exported) exportRoot();
    layOut(options);
}

TempRoot::~TempRoot() {
    // savedEnvironment_ is set only by the first exportRoot, and its inner optional records
    // whether TOGGLEPANE_ROOT existed before. The variable is restored or unset accordingly, and
    // left alone if the root was never exported.
    if (savedEnvironment_) {
        if (*savedEnvironment_) {
            ::setenv("TOGGLEPANE_ROOT", (*savedEnvironment_)->c_str(), 1);
        } else {
            ::unsetenv("TOGGLEPANE_ROOT");
        }
    }
    scope_.reset();
    std::error_code ignored;
    // A test may have taken its own permissions away from a folder to prove a failure.
    for (auto it =
             fs::recursive_directory_iterator(top_, fs::directory_options::skip_permission_denied, ignored);
         !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Each folder gets its owner permissions back before increment descends into it, so a
        // folder a test made unreadable is still entered and emptied. Symlinked folders are
        // skipped so that nothing outside the tree is changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    ignored.clear();
    // When makeTop failed, top_ is empty and nothing is removed.
    if (!top_.empty()) fs::remove_all(top_, ignored);
}

std::map<std::string, std::string> fingerprint(const fs::path& top) {
    std::map<std::string, std::string> prints;
    std::error_code error;
    for (auto it =
             fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        // Each print holds the mode, size and modification time to the nanosecond. lstat records a
        // symlink itself rather than its target. Two prints compare equal only if no entry was
        // added, removed or changed in these.
        prints[it->path().string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                      std::to_string(st.st_mtim.tv_sec) + "." +
                                      std::to_string(st.st_mtim.tv_nsec);
    }
    return prints;
}

std::map<std::string, std::string> TempRoot::outsidePrint() const {
    auto prints = fingerprint(top_);
    // rfind with position 0 tests whether a path starts with path_, so the root and everything
    // under it are dropped, leaving what lies beside it, such as the outside folder.
    std::erase_if(prints, [&](const auto& entry) { return entry.first.rfind(path_, 0) == 0; });
    return prints;
}

void TempRoot::makeShared() {
    // The guard lets makeShared follow a shared constructor without replacing the existing scope.
    if (!scope_) scope_.emplace(path_);
    exportRoot();
}

void TempRoot::exportRoot() {
    // Only the first export records the earlier value, so repeated exports still restore what was
    // there before any of them.
    if (!savedEnvironment_) {
        const char* old = std::getenv("TOGGLEPANE_ROOT");
        savedEnvironment_.emplace(old ? std::optional<std::string>(old) : std::nullopt);
    }
    ::setenv("TOGGLEPANE_ROOT", path_.c_str(), 1);
}

void TempRoot::write(const std::string& devicePath, const std::string& bytes) const {
    // Parent folders are created first, so a test can write a deep path into an empty root.
    fs::create_directories(fs::path(real(devicePath)).parent_path());
    std::ofstream out(real(devicePath), std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    // A set-up that silently failed would let a test pass on the wrong files.
    if (!out) throw std::runtime_error("could not write " + real(devicePath));
}

void TempRoot::write(const std::string& devicePath, const std::string& bytes, fs::perms perms) const {
    write(devicePath, bytes);
    fs::permissions(real(devicePath), perms);
}

std::string TempRoot::read(const std::string& devicePath) const {
    return slurp(real(devicePath));
}

bool TempRoot::exists(const std::string& devicePath) const {
    return fs::exists(real(devicePath));
}

void TempRoot::makeDirectories(const std::string& devicePath) const {
    fs::create_directories(real(devicePath));
}

void TempRoot::copyIn(const fs::path& from, const std::string& devicePath) const {
    // A folder is copied recursively, merging into devicePath and overwriting files already there;
    // a single file replaces any file at devicePath.
    if (fs::is_directory(from)) {
        makeDirectories(devicePath);
        fs::copy(from, real(devicePath), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    } else {
        fs::create_directories(fs::path(real(devicePath)).parent_path());
        fs::copy_file(from, real(devicePath), fs::copy_options::overwrite_existing);
    }
}

void TempRoot::installProgram(const fs::path& from) const {
    copyIn(from, "/usr/bin/" + from.filename().string());
    // owner_all is added to the copied mode so the program can run from the root whatever the mode
    // of its source.
    fs::permissions(real("/usr/bin/" + from.filename().string()), fs::perms::owner_all,
                    fs::perm_options::add);
}

void TempRoot::installStandIn(const std::string& name) const {
    installProgram(fs::path(buildDir()) / "outside/bin" / name);
}

void TempRoot::installStandIns() const {
    for (const char* name : {"uicache", "killall", "launchctl", "ifconfig", "edge", "chown"})
        installStandIn(name);
}

void TempRoot::installTool(const std::string& name) const {
    installProgram(toolProgram(name));
}

std::string TempRoot::commandLog() const {
    return read("/var/log/commands.log");
}

std::vector<std::string> TempRoot::commandLines() const {
    return linesOf(commandLog());
}

void TempRoot::setSystemVersion(const std::string& version) const {
    write("/System/Library/CoreServices/SystemVersion.plist",
          xmlPlist("<key>ProductVersion</key><string>" + version + "</string>"));
}

void TempRoot::setDevice(const std::string& model, const std::string& name) const {
    write("/System/Library/CoreServices/Device.plist",
          xmlPlist("<key>Model</key><string>" + model + "</string><key>Name</key><string>" + name +
                   "</string>"));
}

void TempRoot::setPreferences(const std::string& dictBody) const {
    write("/var/mobile/Library/Preferences/" + std::string(kDomain) + ".plist", xmlPlist(dictBody));
}

void TempRoot::setPreference(const std::string& key, const std::string& value) const {
    foundation::Defaults defaults(kDomain);
    defaults.setString(key, value);
    // Unlike write, a failed synchronize is recorded through EXPECT_TRUE with the key, and the
    // test goes on.
    EXPECT_TRUE(defaults.synchronize().ok()) << key;
}

void TempRoot::setPreferenceList(const std::string& key, const std::vector<std::string>& values) const {
    foundation::Defaults defaults(kDomain);
    defaults.setStringArray(key, values);
    EXPECT_TRUE(defaults.synchronize().ok()) << key;
}

void TempRoot::layOut(const RootOptions& options) {
    const fs::path source(sourceDir());
    switch (options.layout) {
        case Layout::Empty:
            break;
        case Layout::Tools:
            for (const char* dir : {"/usr/bin", "/var/log", "/tmp"}) makeDirectories(dir);
            installStandIns();
            break;
        case Layout::Application:
            setSystemVersion(options.systemVersion);
            write("/etc/hosts", kDefaultHosts);
            for (const char* dir : {"/var/mobile/Library/Preferences", "/var/mobile/Library/Togglepane",
                                    "/var/mobile/Documents", "/var/log", "/usr/lib", "/tmp"})
                makeDirectories(dir);
            copyIn(source / "app/bundle", "/Applications/Togglepane.app");
            // The script appends to the command log under $TOGGLEPANE_ROOT, so its line lands in
            // this root only when the root is the one exported.
            write("/usr/bin/respring",
                  "#!/bin/sh\necho respring >> \"$TOGGLEPANE_ROOT/var/log/commands.log\"\n");
            fs::permissions(real("/usr/bin/respring"), fs::perms::owner_all, fs::perm_options::add);
            for (const char* command : {"chown", "killall", "uicache"}) installStandIn(command);
            break;
        case Layout::NewUser:
            // The source tree's device folder is copied over the whole root first, so the later
            // copies and writes take precedence over its files.
            copyIn(source / "device", "/");
            copyIn(source / "app/bundle", "/Applications/Togglepane.app");
            if (!options.hideLibrary.empty()) copyIn(options.hideLibrary, "/usr/lib/hide.dylib");
            makeDirectories("/usr/bin");
            installStandIns();
            for (const char* dir : {"/tmp", "/var/log", "/var/run", "/var/mobile/Documents"})
                makeDirectories(dir);
            // The preference is set last, after the Preferences folders exist in the copied tree.
            setPreference("Theme", "Default");
            break;
    }
}

}  // namespace test_support
