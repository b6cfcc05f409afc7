// Numeric arguments of every program: NaN, infinities, hexadecimal, garbage and values out of range are
// refused with a message naming the option and exit status 2, before the program does anything; other
// usage errors end with 2 too. And the help that says what togglepaned answers and what freemem does.
#include "common/arguments.h"

#include <gtest/gtest.h>

#include "requests.h"
#include "support/run.h"
#include "support/temp_root.h"

namespace {

using test_support::Layout;
using test_support::TempRoot;

// Resolves a built tool's path through the support library, so each case can name its program by
// its short name.
std::string tool(const std::string& name) {
    return test_support::toolProgram(name);
}

struct Outcome {
    int status;
    std::string output;
};

// A program that hangs is killed after a while and counts as status -1.
Outcome run(const std::vector<std::string>& argv) {
    // Standard error is folded into the output so a message is found on whichever stream carries
    // it, and the 10 second timeout keeps a program that waits forever from stalling the suite.
    test_support::RunOptions options;
    options.errorsToOutput = true;
    options.timeoutSeconds = 10;
    test_support::Run done = test_support::run(argv, options);
    return {done.status, done.out};
}

TEST(NumberValidators, RefuseWhatIsNotAPlainNumberInRange) {
    // A CLI::Validator returns an empty string when it accepts its text and an error message
    // otherwise, so accepting means an empty result.
    auto accepts = [](const CLI::Validator& check, std::string text) { return check(text).empty(); };
    const CLI::Validator port = tools::integerIn(0, 65535);
    // A leading zero is accepted, but a sign, surrounding spaces, an exponent, a hex prefix, a
    // fraction, an empty string or a value past 64 bits are refused even where the number itself
    // would fit the range.
    for (const char* good : {"0", "8080", "65535", "010"}) EXPECT_TRUE(accepts(port, good)) << good;
    for (const char* bad : {"-1", "65536", "99999", "1e3", "0x10", "8080.0", " 80", "80 ", "", "nan", "+80",
                            "99999999999999999999"})
        EXPECT_FALSE(accepts(port, bad)) << bad;
    // The validator takes its text by reference and rewrites it, so "010" reaches the option as
    // "10".
    std::string leadingZero = "010";
    EXPECT_TRUE(port(leadingZero).empty());
    EXPECT_EQ(leadingZero, "10");  // passed on as decimal, never read as octal

    // Unlike the port, seconds take fractions and exponents ("1e3" is 1000, inside 86400), while
    // NaN, infinities, "1e400" (past a double's range), negatives, values just over the limit, hex
    // and partial forms such as "1e" or "." are refused.
    const CLI::Validator seconds = tools::numberIn(0, 86400);
    for (const char* good : {"0", "0.5", ".5", "5.", "1e3", "86400", "2E-1"})
        EXPECT_TRUE(accepts(seconds, good)) << good;
    for (const char* bad : {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e400", "-0.1", "86400.5",
                            "0x10", "1e", ".", "", " 1", "1s", "e5"})
        EXPECT_FALSE(accepts(seconds, bad)) << bad;
}

TEST(ProgramArguments, BadNumbersEndEveryProgramWithStatusTwo) {
    TempRoot root(test_support::RootOptions::laidOut(Layout::Tools));
    const std::string dir = root.path();
    struct Case {
        std::vector<std::string> argv;
        std::string mentions;
    };
    // The application's server addresses are checked as numbers too: a port past 65535, port 0, a
    // negative port, NaN and a scheme other than http are each refused with the option named.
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
        {{test_support::applicationProgram(), "--root", dir, "--serve", "127.0.0.1:99999"}, "--serve"},
        {{test_support::applicationProgram(), "--root", dir, "--serve", "nan"}, "--serve"},
        {{test_support::applicationProgram(), "--root", dir, "--maker-server", "http://127.0.0.1:99999"},
         "--maker-server"},
        {{test_support::applicationProgram(), "--root", dir, "--admob-server", "http://127.0.0.1:0"},
         "--admob-server"},
        {{test_support::applicationProgram(), "--root", dir, "--mobclix-server", "http://127.0.0.1:-5"},
         "--mobclix-server"},
        {{test_support::applicationProgram(), "--root", dir, "--millennial-server", "ftp://127.0.0.1"},
         "--millennial-server"},
    };
    // The command line is joined into one string so a failing case shows which program and which
    // value it was.
    for (const auto& c : cases) {
        Outcome result = run(c.argv);
        std::string line;
        for (const auto& a : c.argv) line += a + " ";
        EXPECT_EQ(result.status, 2) << line << "\n" << result.output;
        EXPECT_NE(result.output.find(c.mentions), std::string::npos) << line << "\n" << result.output;
    }
    // Nothing was started on the way: no command ran and no address was printed.
    EXPECT_FALSE(root.exists("/var/log/commands.log"));

    // A timeout in range still works: the wait gives up with status 1.
    EXPECT_EQ(run({tool("notifyutil"), "--root", dir, "-w", "X", "-t", "0.2"}).status, 1);
}

// Every program, tools and application alike, ends with 2 on an unknown option and 0 on --help,
// and each help text mentions --root.
TEST(ProgramArguments, EveryUsageErrorIsStatusTwoAndHelpIsZero) {
    TempRoot root(test_support::RootOptions::laidOut(Layout::Tools));
    for (const std::string& program :
         {tool("togglepaned"), tool("respring"), tool("freemem"), tool("notifyutil"), tool("makerserver"),
          test_support::applicationProgram()}) {
        EXPECT_EQ(run({program, "--no-such-option"}).status, 2) << program;
        Outcome help = run({program, "--help"});
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_NE(help.output.find("--root"), std::string::npos) << program << "\n" << help.output;
    }
    // The option is given with no value after it, which the parser refuses as a usage error before
    // any range check.
    EXPECT_EQ(run({tool("makerserver"), "--port"}).status, 2);  // a number missing
}

// The request count is pinned at 9, so adding or dropping a request fails here until its name is
// checked in the help; the commands folder must be named as well.
TEST(ProgramHelp, TogglepanedListsEveryNameItAnswers) {
    TempRoot root(test_support::RootOptions::laidOut(Layout::Tools));
    Outcome help = run({tool("togglepaned"), "--help"});
    ASSERT_EQ(help.status, 0);
    ASSERT_EQ(FixedRequests().size(), 9u);
    for (const FixedRequest& request : FixedRequests())
        EXPECT_NE(help.output.find(request.name), std::string::npos) << request.name << "\n" << help.output;
    EXPECT_NE(help.output.find("/var/mobile/Library/Togglepane/Commands"), std::string::npos) << help.output;
}

// The help must say both what freemem releases and what it costs while it runs.
TEST(ProgramHelp, FreememSaysWhatItDoesAndWhatItCosts) {
    TempRoot root(test_support::RootOptions::laidOut(Layout::Tools));
    Outcome help = run({tool("freemem"), "--help"});
    ASSERT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("cached memory"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("free memory is taken"), std::string::npos) << help.output;
}

}  // namespace
