// The home screen end to end on a seeded root: what the user configured shows after a respring, toggles act
// through togglepaned, and the text form answers as a script expects.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "foundation/log.h"
#include "foundation/notify.h"
#include "foundation/runloop.h"
#include "foundation/shell.h"
#include "script.h"
#include "springboard.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace springboard_test {
namespace {

using namespace std::chrono_literals;

// Asks the board for its text form through the same "screen" command a script sends, so the tests
// check exactly what a script would read.
std::string screen(springboard::SpringBoard& board) {
    return springboard::runScriptCommand(board, "screen");
}

// The lines of the text form that start with `prefix`, in order.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    // Splits on '\n' and keeps each line that begins with `prefix`; the last line counts even
    // without a newline. For "window: a\n  toggle: SSH\n" and prefix "  toggle:", the result is {"
    // toggle: SSH"}. A trailing newline adds no empty line, because `start` then equals the size
    // and the loop stops.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // rfind from position 0 only matches at the start, so this is a starts-with test.
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
        start = end + 1;
    }
    return out;
}

// togglepaned on the root, for as long as the test runs.
class Daemon {
  public:
    // Starts togglepaned on the test's root and waits until it has registered, so that posts made
    // right after construction are not lost.
    explicit Daemon(const std::string& root)
        : child_(test_support::Child::start({test_support::toolProgram("togglepaned"), "--root", root})) {
        // Posts reach only registered observers: wait until the daemon has announced its requests.
        const std::string prefix = std::to_string(child_.pid()) + "-";
        // Allows at most 200 tries of 50 ms, about ten seconds. If the daemon never registers, the
        // constructor still returns, and the test then fails on its own later assertions.
        for (int i = 0; i < 200 && !registered(root, prefix); ++i) std::this_thread::sleep_for(50ms);
    }
    // Stopping the daemon here ties its life to the test's scope, so it never outlives the root it
    // serves.
    ~Daemon() { child_.stop(SIGTERM); }

  private:
    // The daemon counts as registered once some file under the root's /var/run/notify is named
    // with its pid and a dash and names the SSH request. If the directory is missing, the error
    // code only ends the loop, and the answer is false.
    static bool registered(const std::string& root, const std::string& prefix) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/var/run/notify", error)) {
            if (entry.path().filename().string().rfind(prefix, 0) != 0) continue;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find("com.togglepane.enablessh") != std::string::npos) return true;
        }
        return false;
    }
    test_support::Child child_;
};

// Runs the run loop until `done` holds or a few seconds passed.
template <class F>
bool eventually(F done) {
    // Allows 100 rounds of 0.05 s, about five seconds. The main run loop is turned each round so
    // that notifications and daemon replies reach the board in this thread. The condition is
    // checked once more after the last round.
    for (int i = 0; i < 100; ++i) {
        if (done()) return true;
        foundation::RunLoop::main().runFor(0.05);
    }
    return done();
}

class HomeScreen : public ::testing::Test {
  protected:
    // Keeps log lines out of the system log while the tests run.
    void SetUp() override { foundation::setLogToSyslog(false); }
    // gtest builds a new fixture for every test, so each test starts on a fresh new-user root with
    // the hide library in place.
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
};

TEST_F(HomeScreen, WhatTheUserChoseShowsAfterARespringInTheirOrderAndTheme) {
    springboard::SpringBoard board;
    // "window" opens the window and answers "ok"; before any preference is set, it shows the
    // Default theme with two rows.
    ASSERT_EQ(springboard::runScriptCommand(board, "window"), "ok");
    EXPECT_NE(screen(board).find("window: theme Default | rows 2"), std::string::npos) << screen(board);

    // As the application leaves things: two toggles enabled and reordered, a second theme, two options.
    root.setPreferenceList("Toggles", {"SSH", "Wi-Fi"});
    root.setPreference("Theme", "Midnight");
    root.setPreference("MaxRows", "2");
    root.setPreference("ShowArrow", "1");
    // Going home and reopening is not a respring, so the board still uses the preferences it read
    // when it started.
    ASSERT_EQ(springboard::runScriptCommand(board, "home"), "ok");
    ASSERT_EQ(springboard::runScriptCommand(board, "window"), "ok");
    EXPECT_NE(screen(board).find("window: theme Default"), std::string::npos)
        << "changes show only after a respring";

    // restart() is the respring. Only after it are the new Toggles, Theme, MaxRows and ShowArrow
    // read.
    board.restart();
    EXPECT_EQ(linesStarting(screen(board), "window:").size(), 0u) << "a respring closes the window";
    ASSERT_EQ(springboard::runScriptCommand(board, "window"), "ok");
    const std::string text = screen(board);
    auto header = linesStarting(text, "window:");
    ASSERT_EQ(header.size(), 1u) << text;
    EXPECT_EQ(header[0], "window: theme Midnight | rows 1 | page 1/1 | top | arrow | animated");
    auto toggles = linesStarting(text, "  toggle:");
    ASSERT_EQ(toggles.size(), 2u) << text;
    // The SSH line's state is not checked, since no daemon runs here; only that its image comes
    // from the Midnight folder.
    EXPECT_EQ(toggles[0].rfind("  toggle: SSH | ", 0), 0u);
    EXPECT_NE(toggles[0].find("Midnight/SSH/"), std::string::npos);
    EXPECT_EQ(toggles[1].rfind("  toggle: Wi-Fi | off | Midnight/Wi-Fi/off.png", 0), 0u);
    EXPECT_EQ(linesStarting(text, "  empty: Midnight/NoUse.png").size(), 2u);
    EXPECT_EQ(linesStarting(text, "  background: Midnight/BackgroundImage1Row.png").size(), 1u);
    EXPECT_EQ(linesStarting(text, "  arrow").size(), 1u);
    EXPECT_EQ(linesStarting(text, "  button: Settings | Midnight/Settings.png").size(), 1u);
    EXPECT_EQ(linesStarting(text, "  button: Dock | Midnight/Dock.png").size(), 1u);  // the embedded DockApps
    EXPECT_EQ(linesStarting(text, "  text: iPhone's Name: Lena's iPhone").size(), 1u);
}

TEST_F(HomeScreen, TappingSshRunsTheDaemonsCommandsAndTheImageFollows) {
    root.setPreferenceList("Toggles", {"SSH"});
    // The daemon has to be registered before the board exists, or the board's first SSH state
    // request would reach no observer.
    Daemon daemon(root.path());
    springboard::SpringBoard board;
    ASSERT_EQ(springboard::runScriptCommand(board, "window"), "ok");
    // Opening asks the daemon for the SSH state; the stand-in launchctl has no sshd loaded: off.
    ASSERT_TRUE(eventually([&] { return root.exists("/tmp/sshoff"); })) << root.commandLog();
    ASSERT_TRUE(eventually([&] {
        return screen(board).find("toggle: SSH | off | Default/SSH/off.png") != std::string::npos;
    })) << screen(board);

    // Tapping SSH asks the daemon to turn it on. The image changes only once the board learns the
    // new state, so the check waits for it.
    ASSERT_EQ(springboard::runScriptCommand(board, "tap SSH"), "ok");
    ASSERT_TRUE(eventually([&] {
        return screen(board).find("toggle: SSH | on | Default/SSH/on.png") != std::string::npos;
    })) << screen(board)
        << root.commandLog();
    EXPECT_NE(root.commandLog().find("launchctl load -w /Library/LaunchDaemons/com.openssh.sshd.plist"),
              std::string::npos);

    // A second tap turns SSH off again; /tmp/sshoff showing up and the unload in the command log
    // show that the daemon acted.
    ASSERT_EQ(springboard::runScriptCommand(board, "tap SSH"), "ok");
    ASSERT_TRUE(eventually([&] { return root.exists("/tmp/sshoff"); }));
    EXPECT_NE(root.commandLog().find("launchctl unload /Library/LaunchDaemons/com.openssh.sshd.plist"),
              std::string::npos);
    ASSERT_TRUE(eventually([&] { return screen(board).find("toggle: SSH | off") != std::string::npos; }));
}

TEST_F(HomeScreen, TogglesWithoutDaemonWorkKeepTheirStateAndCommandFilesPostTheirNames) {
    root.setPreferenceList("Toggles", {"Bluetooth", "Wi-Fi"});
    root.setPreference("MoreButtonRow", "1");
    Daemon daemon(root.path());
    springboard::SpringBoard board;
    ASSERT_EQ(springboard::runScriptCommand(board, "window"), "ok");
    // Bluetooth changes at once, with no daemon round trip, and its state is kept in
    // TogglepaneStates.plist.
    ASSERT_EQ(springboard::runScriptCommand(board, "tap Bluetooth"), "ok");
    EXPECT_NE(screen(board).find("toggle: Bluetooth | on | Default/Bluetooth/on.png"), std::string::npos);
    EXPECT_NE(root.read("/var/mobile/Library/SpringBoard/TogglepaneStates.plist").find("Bluetooth"),
              std::string::npos);

    ASSERT_EQ(springboard::runScriptCommand(board, "tap Wi-Fi"), "ok");
    ASSERT_TRUE(eventually([&] { return screen(board).find("toggle: Wi-Fi | on") != std::string::npos; }))
        << root.commandLog();
    EXPECT_NE(root.commandLog().find("ifconfig en0 up"), std::string::npos);

    // "clearcache" is a command toggle; the test waits only for its name to appear in the command
    // log.
    ASSERT_EQ(springboard::runScriptCommand(board, "tap clearcache"), "ok");
    ASSERT_TRUE(eventually([&] { return root.commandLog().find("clearcache") != std::string::npos; }));

    // A state file that cannot be read is not written over from nothing.
    root.write("/var/mobile/Library/SpringBoard/TogglepaneStates.plist", "garbage");
    // After the state file is overwritten with unreadable text, a tap must leave those bytes as
    // they are rather than write a new file.
    ASSERT_EQ(springboard::runScriptCommand(board, "tap Bluetooth"), "ok");
    EXPECT_EQ(root.read("/var/mobile/Library/SpringBoard/TogglepaneStates.plist"), "garbage");
}

TEST_F(HomeScreen, OptionsThatKeepTheWindowShutAndTheWidgetsOwnList) {
    root.setPreference("DisableWindow", "1");
    root.setPreference("SeparateNotificationToggles", "1");
    root.setPreference("NotificationShowTitle", "1");
    root.setPreference("MoreButtonRow", "1");
    springboard::SpringBoard board;
    // With DisableWindow set, "window" still answers "ok", but no window header appears, only the
    // disabled message.
    ASSERT_EQ(springboard::runScriptCommand(board, "window"), "ok");
    std::string text = screen(board);
    EXPECT_TRUE(linesStarting(text, "window:").empty());
    EXPECT_NE(text.find("message: The window is disabled"), std::string::npos);

    // The widget follows its own list because SeparateNotificationToggles is on, and it shows the
    // "Togglepane" title because NotificationShowTitle is on.
    ASSERT_EQ(springboard::runScriptCommand(board, "widget"), "ok");
    text = screen(board);
    ASSERT_EQ(linesStarting(text, "widget: theme Midnight").size(), 1u) << text;
    auto toggles = linesStarting(text, "  toggle:");
    ASSERT_EQ(toggles.size(), 4u);
    EXPECT_EQ(toggles[0].rfind("  toggle: Airplane | off | Midnight/Airplane/off.png", 0), 0u);
    EXPECT_EQ(linesStarting(text, "  text: Togglepane").size(), 1u);
    EXPECT_EQ(linesStarting(text, "  button:").size(), 5u);

    // DisableNotificationToggles, like the other preferences, is read only after a respring, hence
    // the restart before checking.
    root.setPreference("DisableNotificationToggles", "1");
    board.restart();
    ASSERT_EQ(springboard::runScriptCommand(board, "widget"), "ok");
    EXPECT_TRUE(linesStarting(screen(board), "widget:").empty());
}

TEST_F(HomeScreen, TextFormNamesThePageDockStatusBarAndRefusesUnknownThings) {
    root.setPreference("EnableDate", "1");
    root.setPreference("DotDate", "1");
    root.setPreference("24hrClock", "1");
    springboard::SpringBoard board;
    // Without opening anything, the text form starts with the home header, names the status bar,
    // dock and page, and ends with "end".
    const std::string text = screen(board);
    EXPECT_EQ(text.rfind("home: boot 1 | iOS 5.1.1 | portrait\n", 0), 0u) << text;
    auto status = linesStarting(text, "status: carrier=Carrier | gsm=4 bars | ");
    ASSERT_EQ(status.size(), 1u) << text;
    EXPECT_NE(status[0].find("time="), std::string::npos);
    EXPECT_NE(status[0].find("."), std::string::npos);  // the date with "." for "/"
    EXPECT_EQ(linesStarting(text, "dock: Phone, Mail, Safari, Music").size(), 1u) << text;
    EXPECT_EQ(linesStarting(text, "page: 1/3 |").size(), 1u) << text;
    EXPECT_EQ(text.substr(text.size() - 3), "end");

    // Unknown icons, pages and commands are answered with an "error:" line, not "ok".
    EXPECT_EQ(springboard::runScriptCommand(board, "tap Nothing Here"),
              "error: no such icon on this page: Nothing Here");
    EXPECT_EQ(springboard::runScriptCommand(board, "page 9"), "error: no such page: 9");
    EXPECT_EQ(springboard::runScriptCommand(board, "jump"), "error: unknown command: jump");
    EXPECT_EQ(springboard::runScriptCommand(board, "page 2"), "ok");
    EXPECT_EQ(linesStarting(screen(board), "page: 2/3 |").size(), 1u);
    EXPECT_EQ(springboard::runScriptCommand(board, "tap Phone"), "ok");
    EXPECT_NE(screen(board).find("message: Phone opens only on a device"), std::string::npos);
    // Raw events are refused when "type" is not a string or when "page" is not a number.
    EXPECT_FALSE(board.dispatch(nlohmann::json::parse(R"({"type": 3})")).ok());
    EXPECT_FALSE(board.dispatch(nlohmann::json::parse(R"({"type": "page", "page": "x"})")).ok());
}

TEST_F(HomeScreen, HidingAnIconShowsWhenLibhideAnnouncesIt) {
    springboard::SpringBoard board;
    auto shown = [&] {
        for (const auto& icon : board.state().icons)
            if (icon.id == "com.smallsums.tipcalc") return true;
        return false;
    };
    ASSERT_TRUE(shown());
    // HIDE_LIBRARY_FILE is the same library the root was set up with, so hiding through it changes
    // what the board reads.
    void* library = ::dlopen(HIDE_LIBRARY_FILE, RTLD_LAZY);
    ASSERT_NE(library, nullptr);
    auto hide = reinterpret_cast<bool (*)(const char*)>(::dlsym(library, "HideIconViaDisplayId"));
    ASSERT_TRUE(hide && hide("com.smallsums.tipcalc"));
    ::dlclose(library);
    // Hiding alone changes nothing on the board; it rereads only when the change is announced.
    EXPECT_TRUE(shown()) << "nothing was announced yet";
    ASSERT_TRUE(foundation::notifyPost("com.libhide.hiddeniconschanged").ok());
    // eventually turns the run loop, which is how the posted notification reaches the board in
    // this thread.
    EXPECT_TRUE(eventually([&] { return !shown(); }));
}

// A home screen driven by a script is its own: "respring" starts it afresh, and it never claims the pid file
// through which the root's killall reaches the live one.
TEST_F(HomeScreen, AScriptRespringsItsOwnBoardAndLeavesThePidFileAlone) {
    const std::string program = test_support::buildDir() + "/outside/springboard/springboard";
    test_support::RunOptions options;
    // The output should hold boot 1, then respring's "ok", then boot 2, which shows that the board
    // started afresh in the same process.
    options.input = "screen\nrespring\nscreen\n";
    options.errorsToOutput = true;
    test_support::Run run = test_support::run({program, "--root", root.path(), "--script"}, options);
    ASSERT_EQ(run.status, 0);
    const std::string& text = run.out;
    EXPECT_NE(text.find("home: boot 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\nok\n"), std::string::npos) << text;
    EXPECT_NE(text.find("home: boot 2"), std::string::npos) << text;
    // A scripted board never writes the pid file.
    EXPECT_FALSE(root.exists("/var/run/SpringBoard.pid"));
}

// The live home screen makes its pid file afresh (a link planted there is replaced, never written through),
// starts afresh on the root's killall, and takes the file away when it ends.
TEST_F(HomeScreen, TheLiveOneOwnsThePidFileAndRestartsOnKillall) {
    const std::string program = test_support::buildDir() + "/outside/springboard/springboard";
    const std::string outside = root.top() + "/outside.txt";
    std::ofstream(outside) << "outside the root\n";
    // A link at the pid file's path points outside the root; the live board must replace it rather
    // than write through it.
    std::filesystem::create_symlink(outside, root.real("/var/run/SpringBoard.pid"));
    test_support::RunOptions options;
    options.errorsToOutput = true;
    test_support::Child live = test_support::Child::start(
        {program, "--root", root.path(), "--serve", "127.0.0.1:0", "--verbose"}, options);
    const std::string pidLine = std::to_string(live.pid()) + "\n";
    // The file holds the pid and a newline once the board has created it.
    ASSERT_TRUE(test_support::waitUntil([&] { return root.read("/var/run/SpringBoard.pid") == pidLine; }));
    // The outside file keeps its text, which proves the link was not followed.
    EXPECT_EQ(test_support::slurp(outside), "outside the root\n");
    const auto starts = [&] {
        const std::string out = live.outputSoFar();
        size_t count = 0;
        // Searching again from at + 1 counts every "home screen started" line printed so far.
        for (size_t at = out.find("home screen started"); at != std::string::npos;
             at = out.find("home screen started", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(test_support::waitUntil([&] { return starts() == 1; }));

    // The root's killall reaches the live board through its pid file and is recorded in the
    // command log, which the last check relies on.
    ASSERT_TRUE(foundation::shell::run(foundation::shell::Command::killall("SpringBoard")));
    EXPECT_TRUE(test_support::waitUntil([&] { return starts() == 2; })) << live.outputSoFar();
    live.stop(SIGTERM);
    // After SIGTERM, the pid file must be gone.
    EXPECT_FALSE(root.exists("/var/run/SpringBoard.pid"));
    EXPECT_NE(root.commandLog().find("killall SpringBoard"), std::string::npos);
}

}  // namespace
}  // namespace springboard_test
