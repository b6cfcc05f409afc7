/*
 * Checks foundation's logging: each message goes to the capture callback unchanged, and to stderr
 * only when verbose output is on. logWithPrefix puts the current prefix first, and log never does.
 * The fixture turns syslog off and collects captured messages in `lines`; TearDown removes the
 * capture and turns verbose output off again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log.h"

namespace {

class LogTest : public ::testing::Test {
  protected:
    // Turning syslog off keeps test messages out of the system log; every captured message is
    // appended to `lines`.
    void SetUp() override {
        foundation::setLogToSyslog(false);
        foundation::setLogCapture([this](const std::string& line) { lines.push_back(line); });
    }
    // Resetting the capture and verbosity stops this fixture's callback, and the `lines` it points
    // into, from outliving the test.
    void TearDown() override {
        foundation::setLogCapture({});
        foundation::setLogVerbose(false);
    }
    std::vector<std::string> lines;
};

TEST_F(LogTest, CaptureGetsTextAsGivenAndStderrGetsOneLineEach) {
    foundation::setLogVerbose(true);
    testing::internal::CaptureStderr();
    foundation::log("Togglepane: hosts has a block");
    foundation::log("with its own end\n");
    foundation::log("");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines, (std::vector<std::string>{"Togglepane: hosts has a block", "with its own end\n", ""}));
    // On stderr each message ends with exactly one newline: one is added unless the text already
    // ends in one, so "" prints as "\n".
    EXPECT_EQ(err, "Togglepane: hosts has a block\nwith its own end\n\n");
}

TEST_F(LogTest, PlatformLinesStartWithTheProgramsPrefix) {
    // No prefix is set yet, so the text comes through bare.
    foundation::logWithPrefix("preferences file x is not a property list");
    foundation::setLogPrefix("Sample: ");
    foundation::logWithPrefix("preferences file x is not a property list");
    // log never adds the prefix, even while one is set.
    foundation::log("its own line");
    foundation::setLogPrefix("");
    EXPECT_EQ(lines, (std::vector<std::string>{"preferences file x is not a property list",
                                               "Sample: preferences file x is not a property list",
                                               "its own line"}));
}

TEST_F(LogTest, QuietUnlessVerboseAndCaptureEnds) {
    testing::internal::CaptureStderr();
    foundation::log("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // With the capture removed, later messages are not recorded.
    foundation::setLogCapture({});
    foundation::log("not captured");
    EXPECT_EQ(lines, std::vector<std::string>{"quiet"});
}

TEST_F(LogTest, CaptureMayLogInTurn) {
    int depth = 0;
    foundation::setLogCapture([&](const std::string& line) {
        lines.push_back(line);
        // The depth guard lets the callback log only once; the nested message reaches the same
        // callback, after the outer one.
        if (depth++ == 0) foundation::log("nested");
    });
    foundation::log("outer");
    EXPECT_EQ(lines, (std::vector<std::string>{"outer", "nested"}));
}

}  // namespace
