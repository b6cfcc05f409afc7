/*
 * Tests reading a bundle's identifier from its Info.plist inside a throw-away root, and how the
 * standard defaults pick their preferences file from the main bundle. Each test writes Info.plist
 * through the root at a device path, builds a Bundle and checks the Result: either the identifier,
 * or an error code, errno and message naming the device path. Log lines are captured into a vector
 * instead of going to syslog, so tests can check whether a failure was reported. The log prefix,
 * capture and main bundle are process-wide, hence reset around each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/bundle.h"
#include "foundation/defaults.h"
#include "foundation/log.h"
#include "foundation/plist.h"
#include "support/temp_root.h"

using foundation::Bundle;
using foundation::ErrorCode;
namespace plist = foundation::plist;

namespace {

constexpr const char* kBundle = "/Applications/Sample.app";

// Info.plist contents are always written in XML form.
std::string infoPlist(const plist::Dict& dict) {
    return plist::serialize(plist::Value(dict), plist::Format::Xml);
}

// The main bundle is the process's: every test leaves it unnamed again, and the log as it found it.
class BundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Bundle::setMain("");
        foundation::setLogToSyslog(false);
        foundation::setLogCapture([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        foundation::setLogCapture({});
        foundation::setLogPrefix("");
        Bundle::setMain("");
    }
    test_support::TempRoot root;
    std::vector<std::string> lines;
};

TEST_F(BundleTest, IdentifierComesFromInfoPlist) {
    root.write(std::string(kBundle) + "/Info.plist",
               infoPlist({{"CFBundleIdentifier", "com.maker.sample"}, {"CFBundleName", "Sample"}}));
    auto identifier = Bundle(kBundle).identifier();
    ASSERT_TRUE(identifier.ok()) << identifier.error().message();
    EXPECT_EQ(*identifier, "com.maker.sample");
}

// A missing file and a missing key both answer NotFound; a key of the wrong kind (an integer) and
// a torn document answer Corrupt, the latter naming the file's device path.
TEST_F(BundleTest, IdentifierSaysWhyItIsMissing) {
    EXPECT_EQ(Bundle(kBundle).identifier().error().code, ErrorCode::NotFound) << "no Info.plist";
    root.write(std::string(kBundle) + "/Info.plist", infoPlist({{"CFBundleName", "Sample"}}));
    EXPECT_EQ(Bundle(kBundle).identifier().error().code, ErrorCode::NotFound) << "no identifier";
    root.write(std::string(kBundle) + "/Info.plist", infoPlist({{"CFBundleIdentifier", 7}}));
    EXPECT_EQ(Bundle(kBundle).identifier().error().code, ErrorCode::Corrupt) << "not a name";
    root.write(std::string(kBundle) + "/Info.plist", "<plist><dict><key>CFBundle");
    auto torn = Bundle(kBundle).identifier();
    EXPECT_EQ(torn.error().code, ErrorCode::Corrupt);
    EXPECT_EQ(torn.error().devicePath, std::string(kBundle) + "/Info.plist");
}

TEST_F(BundleTest, AnInfoPlistThatCannotBeReadSaysWhy) {
    const std::string info = std::string(kBundle) + "/Info.plist";
    // A folder sits where the Info.plist file should be, so reading fails with EISDIR and the
    // message ends with that errno's system text.
    root.makeDirectories(info);
    auto identifier = Bundle(kBundle).identifier();
    ASSERT_FALSE(identifier);
    EXPECT_EQ(identifier.error().sysErrno, EISDIR);
    EXPECT_EQ(identifier.error().message(), info + ": cannot be read (" + std::strerror(EISDIR) + ")");
}

// With the main bundle named and its identifier readable, the domain is the identifier, and
// nothing is logged.
TEST_F(BundleTest, StandardDomainIsTheMainBundlesIdentifier) {
    root.write(std::string(kBundle) + "/Info.plist", infoPlist({{"CFBundleIdentifier", "com.maker.sample"}}));
    Bundle::setMain(kBundle);
    EXPECT_EQ(Bundle::main().path(), kBundle);
    EXPECT_EQ(foundation::Defaults::standard().devicePath(),
              "/var/mobile/Library/Preferences/com.maker.sample.plist");
    EXPECT_TRUE(lines.empty());
}

// With no main bundle named, the domain falls back to program_invocation_short_name.
TEST_F(BundleTest, WithoutABundleTheProgramsNameIsTheDomain) {
    EXPECT_EQ(foundation::Defaults::standard().devicePath(),
              "/var/mobile/Library/Preferences/" + std::string(program_invocation_short_name) + ".plist");
    EXPECT_TRUE(lines.empty()) << "a program without a bundle is nothing to report";
}

TEST_F(BundleTest, ABundleThatCannotSayItsIdentifierIsReported) {
    Bundle::setMain(kBundle);
    foundation::setLogPrefix("Sample: ");
    // The named bundle has no Info.plist: the domain falls back to the program's name, but exactly
    // one line is logged.
    EXPECT_EQ(foundation::Defaults::standard().devicePath(),
              "/var/mobile/Library/Preferences/" + std::string(program_invocation_short_name) + ".plist");
    ASSERT_EQ(lines.size(), 1u);
    // rfind at position 0 returning 0 is a starts-with check: the line must begin with the prefix,
    // the message and the path, while the rest of the line is not fixed here.
    EXPECT_EQ(lines[0].rfind("Sample: no bundle identifier (/Applications/Sample.app/Info.plist", 0), 0u)
        << lines[0];
}

}  // namespace
