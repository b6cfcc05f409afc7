// The toggle screens' tests: an application test whose device root holds the toggles and theme images a test
// installs, with the device model of the test; helpers to drive the screen through the script commands.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "foundation/files.h"
#include "ui/script_driver.h"

namespace toggles_test {

namespace fs = std::filesystem;

inline constexpr const char* kToggles = "/var/mobile/Library/Togglepane/Toggles";
inline constexpr const char* kThemes = "/var/mobile/Library/Togglepane/Themes";

using app_test::samplePng;

class TogglesTest : public AppTest {
  protected:
    explicit TogglesTest(std::string model = "iPhone") : model_(std::move(model)) {}

    void SetUp() override {
        root.setDevice(model_);
        AppTest::SetUp();
    }

    void install(const std::vector<std::string>& names) {
        for (const auto& name : names) fs::create_directories(root.real(std::string(kToggles) + "/" + name));
    }
    void markOff(const std::string& name) { root.write(std::string(kToggles) + "/" + name + "/OFF", ""); }
    bool hasOffMarker(const std::string& name) {
        return root.exists(std::string(kToggles) + "/" + name + "/OFF");
    }
    // The installed names as the file system lists them: the order the screen gives toggles not saved.
    std::vector<std::string> listed() { return foundation::files::listForShowing(kToggles); }

    static std::string run(const std::string& line) { return ui::runScriptCommand(line); }
    // The rows of the screen as "name:on" / "name:off".
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& line : screenRows())
            out.push_back(line.substr(0, line.find(" | ")) +
                          (line.find("switch=on") != std::string::npos ? ":on" : ":off"));
        return out;
    }
    std::vector<std::string> saved(const std::string& key) {
        foundation::ignore(prefs().synchronize());  // only to pick up what the application wrote
        return prefs().stringArray(key);
    }
    void openWindowList() { ASSERT_EQ(run("tap Set Window Toggles"), "ok"); }
    void openNotificationList() {
        ASSERT_EQ(run("tap Set Notification Toggles"), "ok");
        ASSERT_EQ(run("screen").substr(0, 19), "title: Set Toggles\n");
    }

  private:
    std::string model_;
};

class IPodTogglesTest : public TogglesTest {
  protected:
    IPodTogglesTest() : TogglesTest("iPod") {}
};

// The names in `names`, each followed by ":on" or ":off".
inline std::vector<std::string> tagged(const std::vector<std::string>& names, const char* state) {
    std::vector<std::string> out;
    for (const auto& name : names) out.push_back(name + state);
    return out;
}

}  // namespace toggles_test
