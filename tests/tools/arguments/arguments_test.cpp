// Numeric arguments of every program: NaN, infinities, hexadecimal, garbage and values out of range are
// refused with a message naming the option and exit status 2, before the program does anything; other
// usage errors end with 2 too. And the help that says what togglepaned answers and what freemem does.
#include "common/arguments.h"

#include <gtest/gtest.h>

#include "requests.h"
#include "tools/tool_root.h"

namespace {

using tools_test::ToolRoot;

std::string tool(const std::string& name) {
    return tools_test::buildDir() + "/tools/" + name + "/" + name;
}

struct Outcome {
    int status;
    std::string output;
};

// A program that hangs is killed after a while and counts as status -1.
Outcome run(const ToolRoot& root, std::vector<std::string> argv) {
    const auto output = root.parent() / "output.txt";
    int status = tools_test::runWithin(argv, output, 10);
    return {status, tools_test::slurp(output)};
}

TEST(NumberValidators, RefuseWhatIsNotAPlainNumberInRange) {
    auto accepts = [](const CLI::Validator& check, std::string text) { return check(text).empty(); };
    const CLI::Validator port = tools::integerIn(0, 65535);
    for (const char* good : {"0", "8080", "65535", "010"}) EXPECT_TRUE(accepts(port, good)) << good;
    for (const char* bad : {"-1", "65536", "99999", "1e3", "0x10", "8080.0", " 80", "80 ", "", "nan", "+80",
                            "99999999999999999999"})
        EXPECT_FALSE(accepts(port, bad)) << bad;
    std::string leadingZero = "010";
    EXPECT_TRUE(port(leadingZero).empty());
    EXPECT_EQ(leadingZero, "10");  // passed on as decimal, never read as octal

    const CLI::Validator seconds = tools::numberIn(0, 86400);
    for (const char* good : {"0", "0.5", ".5", "5.", "1e3", "86400", "2E-1"})
        EXPECT_TRUE(accepts(seconds, good)) << good;
    for (const char* bad : {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e400", "-0.1", "86400.5",
                            "0x10", "1e", ".", "", " 1", "1s", "e5"})
        EXPECT_FALSE(accepts(seconds, bad)) << bad;
}

TEST(ProgramArguments, BadNumbersEndEveryProgramWithStatusTwo) {
    ToolRoot root;
    const std::string dir = root.root().string();
    struct Case {
        std::vector<std::string> argv;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {{tool("notifyutil"), "--root", dir, "-w", "X", "-t", "nan"}, "--timeout"},
        {{tool("notifyutil"), "--root", dir, "-w", "X", "-t", "inf"}, "--timeout"},
        {{tool("notifyutil"), "--root", dir, "-w", "X", "-t", "1e400"}, "--timeout"},
        {{tool("notifyutil"), "--root", dir, "-w", "X", "-t", "-1"}, "--timeout"},
        {{tool("notifyutil"), "--root", dir, "-w", "X", "-t", "soon"}, "--timeout"},
        {{tool("makerserver"), "--port", "99999"}, "--port"},
        {{tool("makerserver"), "--port", "-1"}, "--port"},
        {{tool("makerserver"), "--port", "0x50"}, "--port"},
        {{tool("makerserver"), "--port", "nan"}, "--port"},
        {{TOGGLEPANE_PROGRAM, "--root", dir, "--serve", "127.0.0.1:99999"}, "--serve"},
        {{TOGGLEPANE_PROGRAM, "--root", dir, "--serve", "nan"}, "--serve"},
        {{TOGGLEPANE_PROGRAM, "--root", dir, "--maker-server", "http://127.0.0.1:99999"}, "--maker-server"},
        {{TOGGLEPANE_PROGRAM, "--root", dir, "--admob-server", "http://127.0.0.1:0"}, "--admob-server"},
        {{TOGGLEPANE_PROGRAM, "--root", dir, "--mobclix-server", "http://127.0.0.1:-5"}, "--mobclix-server"},
        {{TOGGLEPANE_PROGRAM, "--root", dir, "--millennial-server", "ftp://127.0.0.1"},
         "--millennial-server"},
    };
    for (const auto& c : cases) {
        Outcome result = run(root, c.argv);
        std::string line;
        for (const auto& a : c.argv) line += a + " ";
        EXPECT_EQ(result.status, 2) << line << "\n" << result.output;
        EXPECT_NE(result.output.find(c.mentions), std::string::npos) << line << "\n" << result.output;
    }
    // Nothing was started on the way: no command ran and no address was printed.
    EXPECT_FALSE(root.exists("/var/log/commands.log"));

    // A timeout in range still works: the wait gives up with status 1.
    EXPECT_EQ(run(root, {tool("notifyutil"), "--root", dir, "-w", "X", "-t", "0.2"}).status, 1);
}

TEST(ProgramArguments, EveryUsageErrorIsStatusTwoAndHelpIsZero) {
    ToolRoot root;
    for (const std::string& program :
         {tool("togglepaned"), tool("respring"), tool("freemem"), tool("notifyutil"), tool("makerserver"),
          std::string(TOGGLEPANE_PROGRAM)}) {
        EXPECT_EQ(run(root, {program, "--no-such-option"}).status, 2) << program;
        Outcome help = run(root, {program, "--help"});
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_NE(help.output.find("--root"), std::string::npos) << program << "\n" << help.output;
    }
    EXPECT_EQ(run(root, {tool("makerserver"), "--port"}).status, 2);  // a number missing
}

TEST(ProgramHelp, TogglepanedListsEveryNameItAnswers) {
    ToolRoot root;
    Outcome help = run(root, {tool("togglepaned"), "--help"});
    ASSERT_EQ(help.status, 0);
    ASSERT_EQ(FixedRequests().size(), 9u);
    for (const FixedRequest& request : FixedRequests())
        EXPECT_NE(help.output.find(request.name), std::string::npos) << request.name << "\n" << help.output;
    EXPECT_NE(help.output.find("/var/mobile/Library/Togglepane/Commands"), std::string::npos) << help.output;
}

TEST(ProgramHelp, FreememSaysWhatItDoesAndWhatItCosts) {
    ToolRoot root;
    Outcome help = run(root, {tool("freemem"), "--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("cached memory"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("free memory is taken"), std::string::npos) << help.output;
}

}  // namespace
