/*
 * Tests for the preferences store. They cover how loose plist values are read as integers, how
 * pending changes are written by synchronize and merged with what another object saved, and how a
 * corrupt, malformed or unreadable file is handled. Each test first creates a TempRoot so that
 * device paths such as kFile land in a private directory, and several Defaults objects for one
 * domain share one file there. Changes stay in the object until synchronize writes them, and a
 * newly built object reads the file as it is on disk.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/bundle.h"
#include "foundation/defaults.h"
#include "foundation/file_faults.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "support/fault_plan.h"
#include "support/temp_root.h"

using foundation::Defaults;
using foundation::integerValueOfObject;
namespace plist = foundation::plist;
namespace files = foundation::files;

namespace {
// Device path where a Defaults object for this domain keeps its file, as devicePath confirms
// below; kDirectory is its parent.
constexpr const char* kFile = "/var/mobile/Library/Preferences/com.marlowe.togglepane.plist";
constexpr const char* kDirectory = "/var/mobile/Library/Preferences";

// Takes the address so one rule can be checked both for a null pointer and for values built in
// place from literals.
long long rule(const plist::Value& value) {
    return integerValueOfObject(&value);
}
}  // namespace

TEST(Defaults, ReadingRule) {
    EXPECT_EQ(integerValueOfObject(nullptr), 0);
    // Strings are parsed as decimal numbers, so a leading zero still gives 2; non-numeric and
    // empty strings give 0 below.
    EXPECT_EQ(rule("02"), 2);
    EXPECT_EQ(rule("1"), 1);
    EXPECT_EQ(rule("0"), 0);
    EXPECT_EQ(rule("abc"), 0);
    EXPECT_EQ(rule(""), 0);
    EXPECT_EQ(rule(1), 1);
    EXPECT_EQ(rule(2), 2);
    // Booleans count as 1 and 0, a real is truncated toward zero (1.9 gives 1), and containers
    // give 0 whatever they hold.
    EXPECT_EQ(rule(true), 1);
    EXPECT_EQ(rule(false), 0);
    EXPECT_EQ(rule(1.9), 1);
    EXPECT_EQ(rule(plist::Array{"1"}), 0);
    EXPECT_EQ(rule(plist::Dict{{"a", 1}}), 0);
}

TEST(Defaults, SetSynchronizeAndReadBackFromAFreshObject) {
    test_support::TempRoot root;
    Defaults defaults("com.marlowe.togglepane");
    EXPECT_EQ(defaults.devicePath(), kFile);
    EXPECT_EQ(defaults.integerValue("FirstOpen"), 0);
    // A missing key reads as integer 0 and as the string "(null)", not as an empty string.
    EXPECT_EQ(defaults.stringValue("Theme"), "(null)");

    defaults.setString("FirstOpen", "1");
    defaults.setString("Theme", "Default");
    defaults.setStringArray("Toggles", {"Wifi", "SSH"});
    EXPECT_EQ(defaults.integerValue("FirstOpen"), 1);  // visible before synchronizing
    // Setting only changes the object in memory, so no file exists until synchronize.
    EXPECT_FALSE(files::exists(kFile));
    ASSERT_TRUE(defaults.synchronize());  // creates the missing directory

    std::string bytes = *files::read(kFile);
    // The file is written as a binary plist, whose header is these eight bytes.
    EXPECT_EQ(bytes.substr(0, 8), "bplist00");
    Defaults fresh("com.marlowe.togglepane");
    EXPECT_EQ(fresh.integerValue("FirstOpen"), 1);
    EXPECT_EQ(fresh.stringValue("Theme"), "Default");
    EXPECT_EQ(fresh.stringArray("Toggles"), (std::vector<std::string>{"Wifi", "SSH"}));
    // Typed readers do not convert across kinds: a string key yields no array, and an array key
    // yields integer 0.
    EXPECT_TRUE(fresh.stringArray("Theme").empty());
    EXPECT_EQ(fresh.integerValue("Toggles"), 0);

    fresh.remove("Theme");
    ASSERT_TRUE(fresh.synchronize());
    // The removal reaches the file, so another newly built object finds no value.
    EXPECT_FALSE(Defaults("com.marlowe.togglepane").object("Theme"));
}

TEST(Defaults, TwoProcessesPickUpEachOthersWrites) {
    test_support::TempRoot root;
    Defaults app("com.marlowe.togglepane");
    Defaults other("com.marlowe.togglepane");
    EXPECT_FALSE(app.object("Theme"));
    EXPECT_FALSE(other.object("Theme"));

    app.setString("Theme", "Dark");
    ASSERT_TRUE(app.synchronize());
    EXPECT_FALSE(other.object("Theme"));  // cached until it synchronizes
    other.setString("NotificationTheme", "Glass");
    ASSERT_TRUE(other.synchronize());
    EXPECT_EQ(other.stringValue("Theme"), "Dark");  // kept, not overwritten by its stale copy

    // The first object sees the other's key only after its own synchronize rereads the file.
    ASSERT_TRUE(app.synchronize());
    EXPECT_EQ(app.stringValue("NotificationTheme"), "Glass");

    // A removal in one survives a write of another key in the other.
    app.remove("Theme");
    ASSERT_TRUE(app.synchronize());
    other.setString("DockAppWarningGiven", "1");
    ASSERT_TRUE(other.synchronize());
    // The removal is not undone when the other object, whose cache last held Dark, saves an
    // unrelated key.
    EXPECT_FALSE(other.object("Theme"));
    EXPECT_FALSE(Defaults("com.marlowe.togglepane").object("Theme"));
    EXPECT_EQ(Defaults("com.marlowe.togglepane").integerValue("DockAppWarningGiven"), 1);
}

TEST(Defaults, CorruptFileIsMovedAsideBeforeTheFirstWrite) {
    test_support::TempRoot root;
    std::vector<std::string> lines;
    // Takes log output away from syslog while the capture collects the lines.
    foundation::setLogToSyslog(false);
    foundation::setLogCapture([&](const std::string& line) { lines.push_back(line); });

    // Truncated XML fails to parse, so the object reads as empty.
    root.write(kFile, "<plist><dict><key>Theme</key><string>Da");
    Defaults defaults("com.marlowe.togglepane");
    EXPECT_FALSE(defaults.object("Theme"));
    EXPECT_FALSE(defaults.synchronize());  // nothing to write: reported, file left alone
    EXPECT_EQ(*files::read(kFile), "<plist><dict><key>Theme</key><string>Da");

    defaults.setString("Theme", "Dark");
    // The first real write moves the unparsable file aside to a name with a corrupt- suffix, then
    // writes the new file in its place.
    ASSERT_TRUE(defaults.synchronize());
    foundation::setLogCapture({});

    EXPECT_EQ(Defaults("com.marlowe.togglepane").stringValue("Theme"), "Dark");
    std::vector<std::string> aside;
    for (const std::string& name : files::listForShowing(kDirectory)) {
        if (name.starts_with("com.marlowe.togglepane.plist.corrupt-")) aside.push_back(name);
    }
    // Exactly one copy is moved aside, it holds the original bytes, and its name appears in a
    // captured log line.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(*files::read(std::string(kDirectory) + "/" + aside[0]),
              "<plist><dict><key>Theme</key><string>Da");
    bool logged = false;
    for (const std::string& line : lines) logged = logged || line.find(aside[0]) != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(Defaults, AnotherMalformedFileIsNeverReplacedByAnEmptyOne) {
    test_support::TempRoot root;
    // A top-level array is not a preferences dictionary either.
    ASSERT_TRUE(files::mkdirs(kDirectory));
    // A well-formed plist whose top level is an array, written as XML.
    ASSERT_TRUE(plist::writeFile(kFile, plist::Array{"x"}, plist::Format::Xml));
    Defaults defaults("com.marlowe.togglepane");
    EXPECT_FALSE(defaults.synchronize());
    // The file still holds the array after the failed synchronize.
    EXPECT_EQ(plist::readFile(kFile).valueOr({}), plist::Value(plist::Array{"x"}));
}

TEST(Defaults, AFileThatCannotBeReadKeepsTheChangesAndSaysWhy) {
    test_support::TempRoot root;
    // A directory at the file's path makes reading it fail with EISDIR.
    root.makeDirectories(kFile);  // there, but no file to read
    Defaults defaults("com.marlowe.togglepane");
    defaults.setString("Theme", "Dark");
    foundation::Result<void> saved = defaults.synchronize();
    ASSERT_FALSE(saved);
    // The error carries the errno and a message naming the device path and the strerror text.
    EXPECT_EQ(saved.error().sysErrno, EISDIR);
    EXPECT_EQ(saved.error().message(),
              std::string("cannot read preferences file ") + kFile + " (" + std::strerror(EISDIR) + ")");
    EXPECT_TRUE(files::isDirectory(kFile));
    EXPECT_EQ(defaults.stringValue("Theme"), "Dark");  // still pending
}

// Reading goes on as if the file were empty (nothing is saved over it, above), but the user learns why, once.
TEST(Defaults, AFileThatCannotBeReadIsReadAsEmptyWithOneLineSayingWhy) {
    foundation::setLogToSyslog(false);
    // Two causes of an unreadable file: a directory at the path, and a readable file whose open an
    // installed fault plan makes fail with EIO.
    for (const int err : {EISDIR, EIO}) {
        SCOPED_TRACE(std::strerror(err));
        test_support::TempRoot root;
        // Stays empty for EISDIR; for EIO it holds the installed fault plan for the rest of the
        // iteration.
        std::optional<foundation::files::faults::Installed> failing;
        if (err == EISDIR) {
            root.makeDirectories(kFile);
        } else {
            root.write(kFile, plist::serialize(plist::Dict{{"Theme", "Dark"}}, plist::Format::Xml));
            failing.emplace(std::make_shared<test_support::FaultPlan>(
                "com.marlowe.togglepane.plist", foundation::files::faults::Operation::Open, 1, err));
        }
        std::vector<std::string> lines;
        foundation::setLogCapture([&](const std::string& line) { lines.push_back(line); });
        Defaults defaults("com.marlowe.togglepane");
        EXPECT_FALSE(defaults.object("Theme"));
        EXPECT_EQ(defaults.integerValue("Theme"), 0);
        foundation::setLogCapture({});
        // Two reads are made, yet only one line is logged.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string("cannot read preferences file ") + kFile + " (" +
                                std::strerror(err) + ")"),
                  std::string::npos)
            << lines[0];
    }
}

namespace {
// The program's bundle in the shared device's root, named after the domain the tests read.
void layBundle(const test_support::TempRoot& root) {
    // Lays an Info.plist whose bundle identifier is the tested domain, then sets that bundle as
    // the main one, so standard below writes kFile.
    root.write(
        "/Applications/Togglepane.app/Info.plist",
        plist::serialize(plist::Dict{{"CFBundleIdentifier", "com.marlowe.togglepane"}}, plist::Format::Xml));
    foundation::Bundle::setMain("/Applications/Togglepane.app");
}
}  // namespace

TEST(Defaults, StandardFollowsTheSharedDevice) {
    test_support::TempRoot first;
    layBundle(first);
    // standard gives the same object on each call while the shared device stays the same.
    Defaults& a = Defaults::standard();
    EXPECT_EQ(&a, &Defaults::standard());
    a.setString("FirstOpen", "1");
    ASSERT_TRUE(a.synchronize());

    test_support::TempRoot second;
    // A newer TempRoot replaces the shared device, and standard then gives a separate object that
    // reads only the new root, which has no file yet.
    layBundle(second);
    Defaults& b = Defaults::standard();
    EXPECT_NE(&a, &b);
    EXPECT_EQ(b.integerValue("FirstOpen"), 0);
    EXPECT_TRUE(std::filesystem::exists(first.real(kFile)));
    EXPECT_FALSE(std::filesystem::exists(second.real(kFile)));
}
