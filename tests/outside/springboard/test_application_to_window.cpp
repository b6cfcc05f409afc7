// The loop through the device's channels: the settings application program stores a choice, the home screen
// reads it after a respring, and its window shows it.
#include <gtest/gtest.h>

#include "foundation/log.h"
#include "foundation/plist.h"
#include "foundation/springboard_services.h"
#include "script.h"
#include "springboard.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace springboard_test {
namespace {

class ApplicationToWindow : public ::testing::Test {
  protected:
    void SetUp() override { foundation::setLogToSyslog(false); }

    // Drives the application through its script front end; every command must be taken.
    void inApplication(const std::vector<std::string>& commands) {
        std::string input;
        for (const auto& command : commands) input += command + "\n";
        test_support::Run run = test_support::runScript(root, input);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto answers = test_support::linesOf(run.out);
        ASSERT_EQ(answers.size(), commands.size()) << run.out;
        for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i], "ok") << commands[i];
    }
    // The window's first line and its toggles' lines, as the home screen started afresh shows them.
    std::vector<std::string> window() {
        springboard::SpringBoard board;
        EXPECT_EQ(springboard::runScriptCommand(board, "window"), "ok");
        std::vector<std::string> shown;
        for (const std::string& line : test_support::linesOf(springboard::runScriptCommand(board, "screen")))
            if (line.rfind("window:", 0) == 0 || line.rfind("  toggle:", 0) == 0) shown.push_back(line);
        return shown;
    }

    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
};

TEST_F(ApplicationToWindow, TheThemeTheRowLimitAndTheTogglesTheApplicationStores) {
    // The embedded configuration: seven enabled toggles in Default's pictures, up to three rows.
    std::vector<std::string> before = window();
    ASSERT_EQ(before.size(), 8u);
    EXPECT_EQ(before[0].rfind("window: theme Default | rows 2 | page 1/1", 0), 0u) << before[0];

    inApplication({"tap Set Window Toggles", "scroll Vibrate", "switch Vibrate on", "switch Edge on", "back",
                   "tap Dropdown Window Theme", "tap Midnight", "back", "tap Togglepane Options",
                   "scroll *Max Of 2 Rows", "switch *Max Of 2 Rows on", "scroll *Show Window Arrow",
                   "switch *Show Window Arrow on"});
    std::vector<std::string> after = window();
    ASSERT_EQ(after.size(), 9u) << "eight on the first of two pages";
    EXPECT_EQ(after[0].rfind("window: theme Midnight | rows 2 | page 1/2 | top | arrow", 0), 0u) << after[0];
    EXPECT_EQ(after[1].rfind("  toggle: Wi-Fi | off | Midnight/Wi-Fi/off.png", 0), 0u) << after[1];

    // Switched off, the limit is stored as "3": all three rows.
    inApplication({"tap Togglepane Options", "scroll *Max Of 2 Rows", "switch *Max Of 2 Rows off"});
    after = window();
    ASSERT_EQ(after.size(), 10u);
    EXPECT_EQ(after[0].rfind("window: theme Midnight | rows 3 | page 1/1", 0), 0u) << after[0];
}

// SpringBoard's file is written by hand and by other tools too, so its switches and its carrier come in many
// forms: whatever the form, the application's switch shows what the status bar shows.
TEST_F(ApplicationToWindow, SpringBoardsOwnKeysReadAlikeOnBothSides) {
    namespace plist = foundation::plist;
    const std::vector<std::pair<plist::Value, plist::Value>> forms = {
        {true, " "},   {false, ""}, {1, "Tagsmith"},   {0, "  "},
        {2, 1},        {0.5, " "},  {"YES", " "},      {"no", "x"},
        {"true", " "}, {"0", " "},  {" 7", "Carrier"}, {plist::Array{}, " "},
    };
    for (const auto& [flag, carrier] : forms) {
        SCOPED_TRACE(plist::describe(flag) + " / '" + plist::describe(carrier) + "'");
        plist::Dict board{{foundation::kShowBatteryLevelKey, flag},
                          {foundation::kShowRssiKey, flag},
                          {foundation::kShowGsmRssiKey, flag},
                          {foundation::kFakeCarrierKey, carrier}};
        ASSERT_TRUE(
            plist::writeFile(foundation::kSpringBoardPreferences, plist::Value(board), plist::Format::Xml)
                .ok());
        test_support::Run run = test_support::runScript(root, "tap System Options\nscreen\n");
        ASSERT_EQ(run.status, 0) << run.err;
        auto switchOn = [&](const std::string& label) {
            return run.out.find("row: " + label + " | switch=on") != std::string::npos;
        };
        const springboard::StatusBarSettings bar = springboard::HomeState::load().statusBar;
        EXPECT_EQ(switchOn("Numeric Battery"), bar.numericBattery) << run.out;
        EXPECT_EQ(switchOn("Numeric Wi-Fi"), bar.numericWifi);
        EXPECT_EQ(switchOn("Numeric GSM"), bar.numericGsm);
        EXPECT_EQ(switchOn("Delete Carrier Name"), !bar.carrierShown);
    }
}

}  // namespace
}  // namespace springboard_test
