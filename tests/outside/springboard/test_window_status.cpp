// What the toggle window takes a tap on, and what the status bar shows of the radios the window switches.
#include <gtest/gtest.h>

#include <string>

#include "foundation/log.h"
#include "script.h"
#include "springboard.h"
#include "support/temp_root.h"

namespace springboard_test {
namespace {

using nlohmann::json;

// The window's toggle list is stored before any SpringBoard is built, so the window shows Airplane
// and Bluetooth.
class WindowAndStatus : public ::testing::Test {
  protected:
    void SetUp() override {
        foundation::setLogToSyslog(false);
        root.setPreferenceList("Toggles", {"Airplane", "Bluetooth"});
    }
    // Cuts the "status: " line out of the screen text, up to its newline. When there is no status
    // line, it returns the whole text so failure messages show the screen.
    std::string statusLine(springboard::SpringBoard& board) {
        const std::string text = springboard::runScriptCommand(board, "screen");
        const std::size_t start = text.find("status: ");
        return start == std::string::npos ? text : text.substr(start, text.find('\n', start) - start);
    }
    test_support::TempRoot root{
        test_support::RootOptions::laidOut(test_support::Layout::NewUser).exportedToo()};
};

TEST_F(WindowAndStatus, TheNameBeneathATogglesPictureTakesTheSameTap) {
    springboard::SpringBoard board;
    ASSERT_EQ(springboard::runScriptCommand(board, "window"), "ok");
    // The name beneath the Bluetooth picture carries the same "toggle:Bluetooth" action.
    // Dispatching a tap with that action turns Bluetooth on.
    const json window = board.scene()["window"];
    json name;
    for (const json& e : window["elements"])
        if (e["id"] == "name:Bluetooth") name = e;
    ASSERT_TRUE(name.is_object()) << window.dump();
    EXPECT_EQ(name["action"], "toggle:Bluetooth");
    EXPECT_TRUE(board.dispatch({{"type", "tap"}, {"action", name["action"]}}).ok());
    EXPECT_NE(springboard::runScriptCommand(board, "screen").find("toggle: Bluetooth | on"),
              std::string::npos);
}

TEST_F(WindowAndStatus, AirplaneModeTakesCarrierSignalAndWifiOffTheStatusBarUntilItEnds) {
    springboard::SpringBoard board;
    // Before Airplane mode, gsm is shown. One tap empties carrier, gsm and wifi and sets the
    // scene's airplane flag. A second tap brings gsm back and clears the flag.
    ASSERT_EQ(statusLine(board).find("gsm=(none)"), std::string::npos) << statusLine(board);
    ASSERT_EQ(springboard::runScriptCommand(board, "window"), "ok");
    ASSERT_EQ(springboard::runScriptCommand(board, "tap Airplane"), "ok");
    EXPECT_NE(statusLine(board).find("carrier=(none) | gsm=(none) | wifi=(none)"), std::string::npos)
        << statusLine(board);
    EXPECT_EQ(board.scene()["status"]["airplane"], true);

    ASSERT_EQ(springboard::runScriptCommand(board, "tap Airplane"), "ok");
    EXPECT_EQ(statusLine(board).find("gsm=(none)"), std::string::npos) << statusLine(board);
    EXPECT_EQ(board.scene()["status"]["airplane"], false);
}

}  // namespace
}  // namespace springboard_test
