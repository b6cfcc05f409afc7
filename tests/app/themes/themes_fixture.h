// The theme screens' tests: an application test whose device root holds the themes a test makes, and helpers
// to drive the screens through the script commands.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "foundation/files.h"
#include "themes/theme_files.h"
#include "ui/script_driver.h"

namespace themes_test {

namespace fs = std::filesystem;

inline constexpr const char* kThemes = "/var/mobile/Library/Togglepane/Themes";

using app_test::samplePng;

inline std::string themeFile(const std::string& theme, const std::string& file) {
    return std::string(kThemes) + "/" + theme + "/" + file;
}

class ThemesTest : public AppTest {
  protected:
    void SetUp() override {
        root.setDevice("iPod", "Ada's iPod");
        AppTest::SetUp();
    }

    // A theme holding every required image except `missing`.
    void makeTheme(const std::string& name, const std::vector<std::string>& missing = {}) {
        fs::create_directories(root.real(std::string(kThemes) + "/" + name));
        for (const char* image : contract::theme::kRequiredImages)
            if (std::find(missing.begin(), missing.end(), image) == missing.end())
                root.write(themeFile(name, image), samplePng());
    }
    std::vector<std::string> listed() { return foundation::files::listForShowing(kThemes); }

    static std::string run(const std::string& line) { return ui::runScriptCommand(line); }
    // The rows of the screen, "name" or "name*" for the one with the check mark.
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const auto& line : screenRows())
            out.push_back(line.substr(0, line.find(" | ")) +
                          (line.find("image=Checkmark.png") != std::string::npos ? "*" : ""));
        return out;
    }
    std::string stored(const std::string& key) {
        foundation::ignore(prefs().synchronize());  // only to pick up what the application wrote
        auto value = prefs().object(key);
        return value ? foundation::plist::describe(*value) : "(absent)";
    }
};

}  // namespace themes_test
