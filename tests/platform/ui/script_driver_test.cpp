/*
 * Tests the line-oriented script driver against the sample application. Each fixture launches the
 * sample, then sends one command line at a time and compares the answer: "ok", an "error: ..."
 * text, an empty answer for a comment, or a screen block in text or JSON. Commands find elements
 * by the text shown on screen. The last two tests drive the driver differently: one feeds a whole
 * script through runScript and one runs the built ui_sample program as a child process.
 */
#include "ui/script_driver.h"

#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sample/sample_screen.h"
#include "support/run.h"
#include "ui_fixture.h"

namespace {

class ScriptTest : public UiTest {
  protected:
    // The bundle is installed before launch because launching needs it on the device root. settle
    // drains the main run loop so that work queued by the launch has run before the first command
    // arrives.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(sample::installBundle());
        sample::launch();
        settle();
    }
    // Passes exactly one line to the driver and returns its whole answer.
    static std::string run(const std::string& line) { return ui::runScriptCommand(line); }
};

// The first screen of the sample. A section whose header ends in "(N rows, M shown: scroll)" has
// rows outside the table's view, and only the M shown rows are listed beneath it. Order has 0 of
// its 3 rows shown here.
const char* kMenu =
    "title: Sample\n"
    "back: (none)\n"
    "nav-left: Info\n"
    "nav-right: Edit\n"
    "section: Switches\n"
    "  row: Wi-Fi | switch=on\n"
    "  row: Bluetooth | switch=off\n"
    "section: Screens\n"
    "  row: Details | accessory=disclosure\n"
    "  row: Long List | accessory=disclosure\n"
    "  row: Checked | accessory=detail | image=Checkmark.png\n"
    "section: Actions (2 rows, 1 shown: scroll)\n"
    "  row: Ask Name\n"
    "section: Order (3 rows, 0 shown: scroll)\n"  // its rows are below the table's view: not asked for yet
    "text: Ready\n"
    "image: Gear.png @ 290,450 30x30\n"
    "end";

TEST_F(ScriptTest, ScreenPrintsTheFrontScreen) {
    EXPECT_EQ(run("screen"), kMenu);
    // Scrolling to Blue moves the table down. Switches drops to 0 shown rows, Screens shows 2 of
    // its 3 rows starting at Long List, and Order is printed in full with no count suffix.
    EXPECT_EQ(run("scroll Blue"), "ok");
    std::string screen = run("screen");
    EXPECT_NE(screen.find("section: Switches (2 rows, 0 shown: scroll)\nsection: Screens (3 rows, 2 shown: "
                          "scroll)\n  row: Long List"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("section: Order\n  row: Red | image=Gear.png\n  row: Green | image=Gear.png\n"
                          "  row: Blue | image=Gear.png\ntext: Ready\n"),
              std::string::npos)
        << screen;
}

TEST_F(ScriptTest, SwitchesAlertsAndTextGoThroughTheDispatcher) {
    EXPECT_EQ(run("switch Bluetooth on"), "ok");
    // A switch takes only on or off. A row without a switch is refused by its text.
    EXPECT_EQ(run("switch Bluetooth maybe"), "error: usage: switch TEXT on|off");
    EXPECT_EQ(run("switch Details on"), "error: no switch row with text: Details");
    std::string screen = run("screen");
    EXPECT_NE(screen.find("  row: Bluetooth | switch=on\n"), std::string::npos);
    EXPECT_NE(screen.find("text: Bluetooth on\n"), std::string::npos);

    EXPECT_EQ(run("tap Ask Name"), "ok");
    EXPECT_EQ(run("tap Details"), "error: an alert is showing");
    // The comment and the blanks before it are stripped, so the field receives "Ann".
    EXPECT_EQ(run("type Ann  # a trailing comment"), "ok");
    screen = run("screen");
    EXPECT_NE(
        screen.find(
            "alert: Your Name\n  message: Who are you?\n  field: Ann\n  button: Cancel\n  button: OK\nend"),
        std::string::npos)
        << screen;
    EXPECT_EQ(run("alert Maybe"), "error: the alert has no button: Maybe");
    EXPECT_EQ(run("alert OK"), "ok");
    EXPECT_NE(run("screen").find("text: Hello, Ann\n"), std::string::npos);
    // The first "alert OK" dismissed the alert, so a second one finds nothing to answer.
    EXPECT_EQ(run("alert OK"), "error: no alert is showing");

    EXPECT_EQ(run("detail Checked"), "ok");
    EXPECT_EQ(run("detail Details"), "error: no row with a detail button and text: Details");
    EXPECT_EQ(run("tap Nothing Like This"), "error: no element with text: Nothing Like This");
    EXPECT_EQ(run("frobnicate"), "error: unknown command: frobnicate");
    // A line that is only a comment gets an empty answer, not "ok".
    EXPECT_EQ(run("# just a comment"), "");
}

TEST_F(ScriptTest, NavigationAndPages) {
    EXPECT_EQ(run("tap Details"), "ok");
    // The newline in the page's text is printed as the escape \n so that each element stays on one
    // line. "(empty)" is an image view that holds no image.
    EXPECT_EQ(run("screen"),
              "title: Details\n"
              "back: Sample\n"
              "text: A plain page.\\nTwo lines.\n"
              "image: Gear.png @ 20,144 30x30\n"
              "image: (empty) @ 60,144 30x30\n"
              "button: Show Alert\n"
              "image: Gear.png @ 290,450 30x30\n"
              "end");
    EXPECT_EQ(run("tap Show Alert"), "ok");
    EXPECT_EQ(run("back"), "error: an alert is showing");
    EXPECT_EQ(run("alert OK"), "ok");
    // The back control is reached by the title of the screen it returns to.
    EXPECT_EQ(run("tap Sample"), "ok");  // the back control by its title
    EXPECT_EQ(run("tap Info"), "ok");
    EXPECT_NE(run("screen").find("web: file:///Applications/Sample.app/info.html\n"), std::string::npos);
    EXPECT_EQ(run("back"), "ok");
    // At the root screen there is no screen to go back to.
    EXPECT_EQ(run("back"), "error: nothing to go back to");
}

TEST_F(ScriptTest, LongListsScrollToRowsNotYetAskedFor) {
    EXPECT_EQ(run("tap Long List"), "ok");
    std::string screen = run("screen");
    // The trailing newline in each search keeps "Item 1" from matching "Item 10" or "Item 1990".
    EXPECT_NE(screen.find("row: Item 1\n"), std::string::npos);
    EXPECT_EQ(screen.find("row: Item 500\n"), std::string::npos);
    // The row is found even though the data source has not been asked for it yet. After the
    // scroll, the first rows have left the view.
    EXPECT_EQ(run("scroll Item 500"), "ok");
    screen = run("screen");
    EXPECT_NE(screen.find("row: Item 500\n"), std::string::npos);
    EXPECT_EQ(screen.find("row: Item 1\n"), std::string::npos);
    // A tap reaches a row far out of view without a scroll command first.
    EXPECT_EQ(run("tap Item 1990"), "ok");
    EXPECT_EQ(run("scroll Item 2001"), "error: no row with text: Item 2001");
}

TEST_F(ScriptTest, MoveRowsInEditingMode) {
    // Rows are written as section:row, counted from zero. Section 3 is Order, so "3:0 3:2" moves
    // Red behind Green and Blue, and the result is checked below.
    EXPECT_EQ(run("move 3:0 3:2"), "error: table is not in editing mode");
    EXPECT_EQ(run("tap Edit"), "ok");
    EXPECT_NE(run("screen").find("nav-right: Done\n"), std::string::npos);
    EXPECT_EQ(run("move 3:0 3:2"), "ok");
    // 0:0 is the Wi-Fi row in Switches, which the sample does not allow to move.
    EXPECT_EQ(run("move 0:0 3:2"), "error: row cannot be moved");
    EXPECT_EQ(run("move 3:x 3:2"), "error: usage: move S:R S:R");
    EXPECT_EQ(run("tap Done"), "ok");
    // Leaving editing mode does not bring Order into view, so it is scrolled to before reading.
    EXPECT_EQ(run("scroll Red"), "ok");
    std::string screen = run("screen");
    EXPECT_NE(
        screen.find(
            "  row: Green | image=Gear.png\n  row: Blue | image=Gear.png\n  row: Red | image=Gear.png\n"),
        std::string::npos)
        << screen;
    EXPECT_NE(screen.find("text: Order: Green, Blue, Red\n"), std::string::npos);
}

TEST_F(ScriptTest, OverlayFromAnotherThreadAndWait) {
    EXPECT_EQ(run("tap Busy"), "ok");
    // The overlay is shown from another thread: it comes with a later turn of the run loop.
    EXPECT_EQ(run("waitfor hud: Working"), "ok");
    std::string screen = run("screen");
    EXPECT_NE(screen.find("hud: Working.\\nPlease wait.\nend"), std::string::npos) << screen;
    // After 1.2 seconds the overlay is expected to have hidden itself.
    EXPECT_EQ(run("wait 1.2"), "ok");
    EXPECT_EQ(run("screen").find("hud:"), std::string::npos);
    EXPECT_EQ(run("wait soon"), "error: usage: wait SECONDS");
}

TEST_F(ScriptTest, WaitForTextAnswersAtOnceOrAfterItsTime) {
    EXPECT_EQ(run("waitfor row: Wi-Fi | switch=on"), "ok");
    // A trailing number is read as the timeout in seconds. Here the driver waits 0.2 seconds
    // before giving up.
    EXPECT_EQ(run("waitfor Nowhere 0.2"), "error: not on the screen after 0.2 seconds: Nowhere");
    // A text ending in a number is quoted; the text is matched exactly, so "Ready" does not pass for it.
    EXPECT_EQ(run("waitfor \"Ready 1\" 0"), "error: not on the screen after 0 seconds: Ready 1");
    EXPECT_EQ(run("waitfor"), "error: usage: waitfor TEXT [SECONDS]");
    // After a closing quote, only a timeout or a comment may follow.
    EXPECT_EQ(run("waitfor \"Ready\" soon"), "error: unexpected text after the quoted text: soon");
}

TEST_F(ScriptTest, QuotedTextsPassAnyTextExactly) {
    // Reads the field from the JSON form, which carries the raw text with no screen-block escapes.
    auto fieldText = [] {
        auto snap = nlohmann::json::parse(run("screen --json"));
        return snap["alerts"][0]["field"]["text"].get<std::string>();
    };
    ASSERT_EQ(run("tap \"Ask Name\""), "ok");
    EXPECT_EQ(run("type \"Carrier #1\""), "ok");
    EXPECT_EQ(fieldText(), "Carrier #1");
    EXPECT_NE(run("screen").find("  field: Carrier #1\n"), std::string::npos);
    EXPECT_EQ(run("type \" \""), "ok");
    EXPECT_EQ(fieldText(), " ");
    EXPECT_EQ(run(R"(type "a \"b\" \\ c\nd\u0001\u00e9")"), "ok");
    EXPECT_EQ(fieldText(), "a \"b\" \\ c\nd\x01\xc3\xa9");
    // The screen block writes it back with the same escapes.
    EXPECT_NE(run("screen").find(R"(  field: a "b" \\ c\nd\u0001)"), std::string::npos) << run("screen");
    EXPECT_EQ(run("type \"  both ends  \"   # a comment after the quote"), "ok");
    EXPECT_EQ(fieldText(), "  both ends  ");
    EXPECT_EQ(run("type \"\""), "ok");
    EXPECT_EQ(fieldText(), "");

    // Outside quotes a "#" that begins a word starts a comment; inside a word it is text.
    EXPECT_EQ(run("type Carrier #1"), "ok");
    // A "#" at the start of a word begins a comment, so only "Carrier" is typed.
    EXPECT_EQ(fieldText(), "Carrier");
    EXPECT_EQ(run("type Carrier#1"), "ok");
    EXPECT_EQ(fieldText(), "Carrier#1");
    EXPECT_EQ(run("  # an indented comment"), "");

    EXPECT_EQ(run("type \"open"), "error: the quoted text has no closing quote");
    EXPECT_EQ(run("type \"a\" b"), "error: unexpected text after the quoted text: b");
    EXPECT_EQ(run("type \"a\"b"), "error: a quoted text must be followed by a blank");
    // The escape \t is accepted, while the raw tab on the next line is refused.
    EXPECT_EQ(run("type \"tab\\there\""), "ok");  // the escape, not a raw tab
    EXPECT_EQ(run("type \"raw\ttab\""),
              "error: bad quoted text (escapes: \\\" \\\\ \\n \\r \\t \\uXXXX; no raw control characters)");
    EXPECT_EQ(run("alert \"OK\""), "ok");
    // The greeting reflects the last text typed before OK, which is the one with the tab.
    EXPECT_NE(run("screen").find("text: Hello, tab\\there\n"), std::string::npos);

    EXPECT_EQ(run("switch \"Bluetooth\" on # and a comment"), "ok");
    EXPECT_NE(run("screen").find("  row: Bluetooth | switch=on\n"), std::string::npos);
    EXPECT_EQ(run("switch \"Bluetooth\""), "error: usage: switch TEXT on|off");
    EXPECT_EQ(run("detail \"Checked\""), "ok");
    EXPECT_EQ(run("scroll \"Item 5\""), "error: no row with text: Item 5");
}

TEST_F(ScriptTest, HelpListsEveryCommandTheDriverTakes) {
    std::string help = run("help");
    // The help text ends with the same "end" line as a screen block.
    EXPECT_EQ(help.substr(help.size() - 4), "\nend");
    EXPECT_NE(help.find("  switch TEXT on|off"), std::string::npos) << help;
    EXPECT_NE(help.find("quoted text"), std::string::npos);
    EXPECT_NE(help.find("Comments:"), std::string::npos);
    // Every command listed is one the driver knows, with its meaning on the same line.
    std::istringstream lines(help);
    int listed = 0;
    for (std::string line; std::getline(lines, line);) {
        // Command lines start with exactly two spaces and then a word. Lines indented further, or
        // starting with "(", are continuations or notes. The size check comes before line[2] is
        // read.
        if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ' || line[2] == '(') continue;
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        if (name == "home") continue;  // it would end the application
        // Each listed command is run with no arguments. Any answer, even a usage error, counts, as
        // long as it is not "unknown command".
        EXPECT_NE(run(name).rfind("error: unknown command", 0), 0u) << name;
        // More than 24 characters means a description follows the command's usage.
        EXPECT_GT(line.size(), 24u) << line;
        ++listed;
    }
    EXPECT_EQ(listed, 12);
}

// A command that ends the application answers before the orderly exit runs: here an alert button does it.
TEST_F(ScriptTest, AnAnswerComesBeforeTheApplicationEnds) {
    // Any button of this alert ends the application.
    struct Quitter : ui::AlertDelegate {
        void alertViewClickedButtonAtIndex(ui::Alert&, int) override {
            ui::Application::shared().terminateWithSuccess();
        }
    } quitter;
    std::ostringstream out;
    // This replaces the fixture's handler and writes to the same stream as the answers, so their
    // order can be seen.
    ui::Application::shared().setExitHandler([&](int status) { out << "exit " << status << "\n"; });
    ui::Alert::create("Leave?", "", &quitter, {"Quit"})->show();
    settle();
    // Expected output: "alert Quit" answers "ok" before "exit 0". "tap Details" still runs,
    // because the handler only records the exit. "home" answers and then exits again.
    std::istringstream in("alert Quit\ntap Details\nhome\n");
    EXPECT_EQ(ui::runScript(in, out), 0);
    EXPECT_EQ(out.str(), "ok\nexit 0\nok\nok\nexit 0\n");
}

TEST_F(ScriptTest, JsonFormCarriesFramesAndIds) {
    auto snap = nlohmann::json::parse(run("screen --json"));
    EXPECT_EQ(snap["version"], 1);
    EXPECT_EQ(snap["nav"]["title"], "Sample");
    // The first view's frame is checked as a four-number array.
    EXPECT_EQ(snap["views"][0]["frame"], nlohmann::json::array({0, 20, 320, 460}));
}

// The program itself: stdin commands, answers on stdout, nothing else there, "home" ends it with status 0.
TEST(SampleProgram, RunsAScriptAndEndsInOrder) {
    // Next to this test program (TOGGLEPANE_BUILD_DIR is only set under ctest).
    std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ui_sample";
    test_support::RunOptions options;
    // Only three commands produce output. The comment and the blank line print nothing on stdout,
    // and "screen" comes after "home", so it is never answered.
    options.input = "# a comment\nswitch Wi-Fi off\n\ntap Nowhere\nhome\nscreen\n";
    test_support::Run run = test_support::run({program, "--verbose", "--script"}, options);
    // A status of -1 marks a child that was ended by a signal.
    ASSERT_NE(run.status, -1) << "ended by a signal";
    EXPECT_EQ(run.status, 0);
    // --verbose must add nothing to stdout.
    EXPECT_EQ(run.out, "ok\nerror: no element with text: Nowhere\nok\n");
}

}  // namespace
