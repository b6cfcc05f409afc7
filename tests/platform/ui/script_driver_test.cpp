#include "ui/script_driver.h"

#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sample/sample_screen.h"
#include "ui_test_support.h"

namespace {

class ScriptTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(sample::installBundle());
        sample::launch();
        settle();
    }
    static std::string run(const std::string& line) { return ui::runScriptCommand(line); }
};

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
    "section: Actions\n"
    "  row: Ask Name\n"
    "section: Order\n"  // its rows are below the table's view: not asked for yet
    "text: Ready\n"
    "image: Gear.png @ 290,450 30x30\n"
    "end";

TEST_F(ScriptTest, ScreenPrintsTheFrontScreen) {
    EXPECT_EQ(run("screen"), kMenu);
    EXPECT_EQ(run("scroll Blue"), "ok");
    std::string screen = run("screen");
    EXPECT_NE(screen.find("section: Switches\nsection: Screens\n  row: Long List"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("section: Order\n  row: Red | image=Gear.png\n  row: Green | image=Gear.png\n"
                          "  row: Blue | image=Gear.png\ntext: Ready\n"),
              std::string::npos)
        << screen;
}

TEST_F(ScriptTest, SwitchesAlertsAndTextGoThroughTheDispatcher) {
    EXPECT_EQ(run("switch Bluetooth on"), "ok");
    EXPECT_EQ(run("switch Bluetooth maybe"), "error: usage: switch TEXT on|off");
    EXPECT_EQ(run("switch Details on"), "error: no switch row with text: Details");
    std::string screen = run("screen");
    EXPECT_NE(screen.find("  row: Bluetooth | switch=on\n"), std::string::npos);
    EXPECT_NE(screen.find("text: Bluetooth on\n"), std::string::npos);

    EXPECT_EQ(run("tap Ask Name"), "ok");
    EXPECT_EQ(run("tap Details"), "error: an alert is showing");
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
    EXPECT_EQ(run("alert OK"), "error: no alert is showing");

    EXPECT_EQ(run("detail Checked"), "ok");
    EXPECT_EQ(run("detail Details"), "error: no row with a detail button and text: Details");
    EXPECT_EQ(run("tap Nothing Like This"), "error: no element with text: Nothing Like This");
    EXPECT_EQ(run("frobnicate"), "error: unknown command: frobnicate");
    EXPECT_EQ(run("# just a comment"), "");
}

TEST_F(ScriptTest, NavigationAndPages) {
    EXPECT_EQ(run("tap Details"), "ok");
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
    EXPECT_EQ(run("tap Sample"), "ok");  // the back control by its title
    EXPECT_EQ(run("tap Info"), "ok");
    EXPECT_NE(run("screen").find("web: file:///Applications/Sample.app/info.html\n"), std::string::npos);
    EXPECT_EQ(run("back"), "ok");
    EXPECT_EQ(run("back"), "error: nothing to go back to");
}

TEST_F(ScriptTest, LongListsScrollToRowsNotYetAskedFor) {
    EXPECT_EQ(run("tap Long List"), "ok");
    std::string screen = run("screen");
    EXPECT_NE(screen.find("row: Item 1\n"), std::string::npos);
    EXPECT_EQ(screen.find("row: Item 500\n"), std::string::npos);
    EXPECT_EQ(run("scroll Item 500"), "ok");
    screen = run("screen");
    EXPECT_NE(screen.find("row: Item 500\n"), std::string::npos);
    EXPECT_EQ(screen.find("row: Item 1\n"), std::string::npos);
    EXPECT_EQ(run("tap Item 1990"), "ok");
    EXPECT_EQ(run("scroll Item 2001"), "error: no row with text: Item 2001");
}

TEST_F(ScriptTest, MoveRowsInEditingMode) {
    EXPECT_EQ(run("move 3:0 3:2"), "error: table is not in editing mode");
    EXPECT_EQ(run("tap Edit"), "ok");
    EXPECT_NE(run("screen").find("nav-right: Done\n"), std::string::npos);
    EXPECT_EQ(run("move 3:0 3:2"), "ok");
    EXPECT_EQ(run("move 0:0 3:2"), "error: row cannot be moved");
    EXPECT_EQ(run("move 3:x 3:2"), "error: usage: move S:R S:R");
    EXPECT_EQ(run("tap Done"), "ok");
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
    std::string screen;
    for (int i = 0; i < 200 && screen.find("hud: ") == std::string::npos; ++i) {
        foundation::RunLoop::main().runFor(0.01);
        screen = run("screen");
    }
    EXPECT_NE(screen.find("hud: Working.\\nPlease wait.\nend"), std::string::npos) << screen;
    EXPECT_EQ(run("wait 1.2"), "ok");
    EXPECT_EQ(run("screen").find("hud:"), std::string::npos);
    EXPECT_EQ(run("wait soon"), "error: usage: wait SECONDS");
}

TEST_F(ScriptTest, JsonFormCarriesFramesAndIds) {
    auto snap = nlohmann::json::parse(run("screen --json"));
    EXPECT_EQ(snap["version"], 1);
    EXPECT_EQ(snap["nav"]["title"], "Sample");
    EXPECT_EQ(snap["views"][0]["frame"], nlohmann::json::array({0, 20, 320, 460}));
}

// The program itself: stdin commands, answers on stdout, nothing else there, "home" ends it with status 0.
TEST(SampleProgram, RunsAScriptAndEndsInOrder) {
    // Next to this test program (TOGGLEPANE_BUILD_DIR is only set under ctest).
    std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ui_sample";
    char pattern[] = "/tmp/ui_script.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    {
        std::ofstream script(dir + "/script.txt");
        script << "# a comment\nswitch Wi-Fi off\n\ntap Nowhere\nhome\nscreen\n";
    }
    std::string command =
        program + " --verbose --script < " + dir + "/script.txt > " + dir + "/out.txt 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(dir + "/out.txt");
    std::stringstream out;
    out << in.rdbuf();
    EXPECT_EQ(out.str(), "ok\nerror: no element with text: Nowhere\nok\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
