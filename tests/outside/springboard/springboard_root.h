// A device root as a new user gets it, for the home screen's tests: the embedded tree, the application
// bundle, the icon hiding library and the stand-in commands, under a throw-away folder that is the shared
// device and TOGGLEPANE_ROOT meanwhile. Preferences are written the way the settings application writes them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/defaults.h"
#include "outside/temp_root.h"

namespace springboard_test {

namespace fs = std::filesystem;

class SeededRoot : public outside_test::TempRoot {
  public:
    SeededRoot() {
        const fs::path source(TOGGLEPANE_TEST_SOURCE_DIR);
        fs::copy(source / "device", path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(real("/Applications/Togglepane.app"));
        fs::copy(source / "app/bundle", real("/Applications/Togglepane.app"),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(real("/usr/lib"));
        fs::copy_file(HIDE_LIBRARY_FILE, real("/usr/lib/hide.dylib"), fs::copy_options::overwrite_existing);
        fs::create_directories(real("/usr/bin"));
        for (const auto& entry : fs::directory_iterator(source / "outside/bin"))
            if (entry.path().filename() != "CMakeLists.txt")
                fs::copy_file(entry.path(), real("/usr/bin/" + entry.path().filename().string()),
                              fs::copy_options::overwrite_existing);
        for (const char* dir : {"/tmp", "/var/log", "/var/run", "/var/mobile/Documents"})
            fs::create_directories(real(dir));
        // What the application's first start stores.
        setString("Theme", "Default");
    }

    void setString(const std::string& key, const std::string& value) {
        foundation::Defaults defaults("com.marlowe.togglepane");
        defaults.setString(key, value);
        ASSERT_TRUE(defaults.synchronize().ok());
    }
    void setList(const std::string& key, const std::vector<std::string>& values) {
        foundation::Defaults defaults("com.marlowe.togglepane");
        defaults.setStringArray(key, values);
        ASSERT_TRUE(defaults.synchronize().ok());
    }
    std::string commandLog() const { return read("/var/log/commands.log"); }
};

}  // namespace springboard_test
