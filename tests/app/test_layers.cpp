// The application's layers as its sources include them: the shell builds the screens and hands them its
// services, so no subsystem includes the shell; what several subsystems share sits below all of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

// "file: include line" for each line of a source under app/<folder> that includes one of `forbidden`.
std::vector<std::string> includesOf(const std::string& folder, const std::regex& forbidden,
                                    const std::vector<std::string>& exempt = {}) {
    const fs::path app = fs::path(test_support::sourceDir()) / "app";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(app / folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string name = fs::relative(entry.path(), app).generic_string();
        bool skipped = false;
        for (const auto& prefix : exempt) skipped = skipped || name.rfind(prefix, 0) == 0;
        if (skipped) continue;
        for (const auto& line : test_support::linesOf(test_support::slurp(entry.path())))
            if (std::regex_search(line, forbidden)) found.push_back(name + ": " + line);
    }
    return found;
}

TEST(AppLayers, OnlyTheEntryPointIncludesTheShell) {
    EXPECT_EQ(includesOf("", std::regex(R"(^\s*#\s*include\s*"shell/)"), {"shell/", "main.cpp"}),
              std::vector<std::string>{});
}

TEST(AppLayers, SharedModulesIncludeNoSubsystem) {
    const std::regex subsystem(
        R"(^\s*#\s*include\s*"(shell|toggles|options|themes|icons|substrate|ads|adnetworks)/)");
    for (const char* shared : {"services", "hosts"})
        EXPECT_EQ(includesOf(shared, subsystem), std::vector<std::string>{}) << shared;
}

}  // namespace
