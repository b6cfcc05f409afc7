// Every window and widget option has an effect a user sees in the text form: a simulated call and "Allow
// Launch In Call", the hold indicators and a hold, the widget's labels and reading, the status bar's Wi-Fi.
#include <gtest/gtest.h>

#include <string>

#include "foundation/log.h"
#include "script.h"
#include "springboard.h"
#include "support/temp_root.h"

namespace springboard_test {
namespace {

class OptionsSeen : public ::testing::Test {
  protected:
    void SetUp() override { foundation::setLogToSyslog(false); }
    std::string run(const std::string& command) { return springboard::runScriptCommand(*board, command); }
    std::string screen() { return run("screen"); }
    // The first line of the text form that starts with `prefix`; "" when none does.
    std::string line(const std::string& prefix) {
        const std::string text = "\n" + screen();
        const std::size_t start = text.find("\n" + prefix);
        if (start == std::string::npos) return "";
        return text.substr(start + 1, text.find('\n', start + 1) - start - 1);
    }
    void start() { board.emplace(); }
    // What a window's or widget's line says after its theme: "widget: theme X | a | b" gives "a | b".
    static std::string options(const std::string& header) {
        const std::size_t bar = header.find(" | ");
        return bar == std::string::npos ? "" : header.substr(bar + 3);
    }

    test_support::TempRoot root{
        test_support::RootOptions::laidOut(test_support::Layout::NewUser).exportedToo()};
    std::optional<springboard::SpringBoard> board;
};

TEST_F(OptionsSeen, ACallPutsItsBarOnTheStatusBarAndKeepsTheWindowShutUnlessAllowed) {
    start();
    EXPECT_EQ(line("call:"), "");
    ASSERT_EQ(run("call"), "ok");
    EXPECT_EQ(line("call:"), "call: Touch to return to call");
    EXPECT_EQ(board->scene()["status"]["call"], true);
    ASSERT_EQ(run("window"), "ok");
    EXPECT_EQ(line("window:"), "");
    EXPECT_EQ(line("message:"), "message: The window does not open during a call (\"Allow Launch In Call\")");
    ASSERT_EQ(run("call"), "ok");  // the call ends
    EXPECT_EQ(line("call:"), "");
    ASSERT_EQ(run("window"), "ok");
    EXPECT_NE(line("window:"), "");

    root.setPreference("AllowInCall", "1");
    ASSERT_EQ(run("respring"), "ok");
    ASSERT_EQ(run("call"), "ok");
    ASSERT_EQ(run("window"), "ok");
    EXPECT_NE(line("window:"), "") << screen();
    EXPECT_EQ(line("call:"), "call: Touch to return to call");
}

TEST_F(OptionsSeen, TogglesWithAHoldActionShowItsIndicatorUnlessTheOptionIsOff) {
    root.setPreferenceList("Toggles", {"Wi-Fi", "SSH"});
    start();
    ASSERT_EQ(run("window"), "ok");
    EXPECT_EQ(line("  toggle: Wi-Fi"), "  toggle: Wi-Fi | off | Default/Wi-Fi/off.png | hold");
    EXPECT_EQ(line("  toggle: SSH"), "  toggle: SSH | on | Default/SSH/on.png");

    // "Shows Hold Icons" is stored the other way round and is on only while PreventHoldIndicators reads 0, as
    // the application's switch shows it: "1" (and any other number) switches it off.
    for (const auto& [stored, shown] : {std::pair{"1", false}, std::pair{"0", true}, std::pair{"2", false}}) {
        SCOPED_TRACE(stored);
        root.setPreference("PreventHoldIndicators", stored);
        ASSERT_EQ(run("respring"), "ok");
        ASSERT_EQ(run("window"), "ok");
        EXPECT_EQ(line("  toggle: Wi-Fi").find("| hold") != std::string::npos, shown) << screen();
    }
}

TEST_F(OptionsSeen, AHoldDoesTheTogglesHoldActionAndNotItsTap) {
    root.setPreferenceList("Toggles", {"Bluetooth", "SSH"});
    root.setPreference("PreventHoldIndicators", "1");  // the indicator is only a hint: the hold still works
    start();
    EXPECT_EQ(run("hold Bluetooth"), "error: no window is open");
    ASSERT_EQ(run("window"), "ok");
    EXPECT_EQ(run("hold SSH"), "error: SSH has no hold action");
    EXPECT_EQ(run("hold Nothing"), "error: no such toggle: Nothing");
    ASSERT_EQ(run("hold Bluetooth"), "ok");
    // Settings opens over the window, as an application does; the toggle itself is not switched.
    EXPECT_EQ(line("message:"), "message: Settings \u203a Bluetooth opens only on a device");
    EXPECT_EQ(line("window:"), "");
    EXPECT_FALSE(root.exists("/var/mobile/Library/SpringBoard/TogglepaneStates.plist"));

    ASSERT_EQ(run("widget"), "ok");
    EXPECT_TRUE(board->dispatch({{"type", "hold"}, {"action", "toggle:Bluetooth"}}).ok());
    EXPECT_EQ(line("message:"), "message: Settings \u203a Bluetooth opens only on a device");
}

TEST_F(OptionsSeen, TheWidgetsLabelsTitlesAndReadingShowOnItsLine) {
    root.setPreferenceList("Toggles", {"Bluetooth"});
    start();
    ASSERT_EQ(run("widget"), "ok");
    EXPECT_EQ(options(line("widget:")), "button titles | toggle labels | read on tap");

    root.setPreference("NotificationMoreButtonTitles", "0");
    root.setPreference("NotificationNoToggleLabels", "1");
    root.setPreference("NotificationTogglesRefreshOnShow", "1");
    ASSERT_EQ(run("respring"), "ok");
    ASSERT_EQ(run("widget"), "ok");
    EXPECT_EQ(options(line("widget:")), "no button titles | no toggle labels | refresh on show");
    EXPECT_EQ(line("  text: Settings"), "");

    // Read on showing: a state changed behind the widget shows when it opens again.
    root.write(
        "/var/mobile/Library/SpringBoard/TogglepaneStates.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Bluetooth</key><true/></dict></plist>");
    ASSERT_EQ(run("close"), "ok");
    ASSERT_EQ(run("widget"), "ok");
    EXPECT_EQ(line("  toggle: Bluetooth | on |").empty(), false) << screen();
}

TEST_F(OptionsSeen, TheStatusBarsWifiFollowsTheWifiToggle) {
    root.setPreferenceList("Toggles", {"Wi-Fi"});
    root.write("/var/run/ifconfig/en0", "up\n");
    start();
    EXPECT_NE(line("status:").find("| wifi=3 bars |"), std::string::npos) << screen();
    root.write("/var/run/ifconfig/en0", "down\n");
    EXPECT_NE(line("status:").find("| wifi=(none) |"), std::string::npos) << screen();
}

TEST_F(OptionsSeen, HelpListsEveryCommand) {
    start();
    const std::string help = run("help");
    for (const char* command : {"screen", "window", "widget", "close", "home", "rotate", "tap NAME",
                                "hold NAME", "call", "page N", "respring", "wait SECONDS", "help"})
        EXPECT_NE(help.find("\n  " + std::string(command) + " "), std::string::npos) << command << "\n"
                                                                                     << help;
    EXPECT_EQ(help.substr(help.size() - 3), "end");
}

}  // namespace
}  // namespace springboard_test
