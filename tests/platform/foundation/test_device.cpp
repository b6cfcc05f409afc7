/*
 * Tests for Device, which maps device paths onto a real root directory, and for ScopedRoot, which
 * sets which Device is the shared one for a scope. Path mapping normalises slashes, dots and
 * dot-dots and never leaves the root. fromOptions takes the root from an argument or from the
 * TOGGLEPANE_ROOT variable. The system-version, model and name readers read plists under the root
 * on each call. The scope tests check that shared follows the innermost live ScopedRoot, that
 * scopes may end in any order, and that Defaults::standard keeps one object per scope.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <thread>

#include "foundation/defaults.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "support/temp_root.h"

using foundation::Device;
namespace plist = foundation::plist;

TEST(Device, MapsDevicePathsUnderTheRoot) {
    // A trailing slash on the root is dropped. Repeated slashes and single dots are removed from
    // the device path, and both slash and empty map to the root itself.
    Device device("/srv/root/");
    EXPECT_EQ(device.root(), "/srv/root");
    EXPECT_EQ(device.real("/etc/hosts"), "/srv/root/etc/hosts");
    EXPECT_EQ(device.real("etc//hosts"), "/srv/root/etc/hosts");
    EXPECT_EQ(device.real("/var/./mobile/"), "/srv/root/var/mobile");
    EXPECT_EQ(device.real("/"), "/srv/root");
    EXPECT_EQ(device.real(""), "/srv/root");
}

TEST(Device, DotDotNeverClimbsAboveTheRoot) {
    Device device("/srv/root");
    // Dot-dot is resolved by text, and any that would go above the top stops there, so
    // /var/../../.. ends at the root.
    EXPECT_EQ(device.real("/../../etc/passwd"), "/srv/root/etc/passwd");
    EXPECT_EQ(device.real("/var/../../.."), "/srv/root");
    EXPECT_EQ(device.real("/var/mobile/../root/x"), "/srv/root/var/root/x");
    EXPECT_EQ(device.real("../x"), "/srv/root/x");
    // With an embedded NUL the expected result is the root, the same as for the part before it.
    EXPECT_EQ(device.real(std::string_view("/..\0/etc", 8)), "/srv/root");
    EXPECT_EQ(device.real(std::string_view("/var/..\0", 8)), "/srv/root");
}

TEST(Device, RealSystemAndRelativeRoots) {
    // With a root of / mapping is the identity, and dot-dot is still clamped at /.
    Device system("/");
    EXPECT_TRUE(system.isRealSystem());
    EXPECT_EQ(system.real("/etc/hosts"), "/etc/hosts");
    EXPECT_EQ(system.real("/.."), "/");
    // A relative root is made absolute against the working directory and normalised, so
    // some/dir/.. ends in /some.
    Device relative("some/dir/..");
    EXPECT_EQ(relative.root().front(), '/');
    EXPECT_TRUE(relative.root().ends_with("/some"));
    EXPECT_FALSE(relative.isRealSystem());
}

TEST(Device, FromOptionsPicksTheRootAndRefusesTheRealSystemUnlessExplicit) {
    test_support::TempRoot root;
    // With no option and no variable there is no root; the error names --root and has the NoRoot
    // code.
    unsetenv("TOGGLEPANE_ROOT");
    auto unset = Device::fromOptions(std::nullopt);
    ASSERT_FALSE(unset);
    EXPECT_NE(unset.error().message().find("--root"), std::string::npos);
    EXPECT_EQ(unset.error().code, foundation::ErrorCode::NoRoot);

    auto fromOption = Device::fromOptions(root.path());
    ASSERT_TRUE(fromOption);
    EXPECT_EQ(fromOption->root(), root.path());

    setenv("TOGGLEPANE_ROOT", root.path().c_str(), 1);
    auto fromEnv = Device::fromOptions(std::nullopt);
    ASSERT_TRUE(fromEnv);
    EXPECT_EQ(fromEnv->root(), root.path());

    // The real system is refused when it comes from the variable but accepted as an explicit
    // option.
    setenv("TOGGLEPANE_ROOT", "/", 1);
    EXPECT_FALSE(Device::fromOptions(std::nullopt));
    auto explicitSystem = Device::fromOptions(std::string("/"));
    ASSERT_TRUE(explicitSystem);
    EXPECT_TRUE(explicitSystem->isRealSystem());
    unsetenv("TOGGLEPANE_ROOT");

    // A root that does not exist, or an empty one, is refused.
    EXPECT_FALSE(Device::fromOptions(root.path() + "/missing"));
    EXPECT_FALSE(Device::fromOptions(std::string("")));
}

TEST(Device, SystemVersionIsReadAfreshEachTime) {
    test_support::TempRoot root;
    const Device& device = Device::shared();
    EXPECT_EQ(device.systemVersion(), "");
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 0.0);

    const char* file = "/System/Library/CoreServices/SystemVersion.plist";
    // Creating the file through the TempRoot makes its directories, so writeFile can then write
    // the device path through the shared device.
    root.write(file, "");
    ASSERT_TRUE(plist::writeFile(file, plist::Dict{{"ProductVersion", "4.0.2"}}, plist::Format::Xml));
    EXPECT_EQ(device.systemVersion(), "4.0.2");
    // Only major and minor are kept: 4.0.2 gives 4.0, 3.1.3 gives 3.1, and beta gives 0.0, read
    // from both XML and binary forms.
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 4.0);

    ASSERT_TRUE(plist::writeFile(file, plist::Dict{{"ProductVersion", "3.1.3"}}, plist::Format::Binary));
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 3.1);
    ASSERT_TRUE(plist::writeFile(file, plist::Dict{{"ProductVersion", "beta"}}, plist::Format::Binary));
    EXPECT_DOUBLE_EQ(device.systemVersionNumber(), 0.0);
}

TEST(Device, ModelAndNameDefaultToIPhone) {
    test_support::TempRoot root;
    const Device& device = Device::shared();
    // Both fall back to the same default while Device.plist is missing or unparsable, and each key
    // falls back on its own when it is absent.
    EXPECT_EQ(device.model(), "iPhone");
    EXPECT_EQ(device.name(), "iPhone");

    const char* file = "/System/Library/CoreServices/Device.plist";
    root.write(file, "not a plist");
    EXPECT_EQ(device.model(), "iPhone");
    ASSERT_TRUE(plist::writeFile(file, plist::Dict{{"Model", "iPad"}}, plist::Format::Xml));
    EXPECT_EQ(device.model(), "iPad");
    EXPECT_EQ(device.name(), "iPhone");
    ASSERT_TRUE(plist::writeFile(file, plist::Dict{{"Model", "iPod touch"}, {"Name", "Ann's iPod"}},
                                 plist::Format::Xml));
    EXPECT_EQ(device.model(), "iPod touch");
    EXPECT_EQ(device.name(), "Ann's iPod");
}

TEST(Device, AnotherDeviceReadsItsOwnRoot) {
    test_support::TempRoot shared;
    // A second TempRoot moves the shared device to it, so the plist below is written under other.
    test_support::TempRoot other;  // now the shared one
    Device first(shared.path());
    other.write("/System/Library/CoreServices/Device.plist", "");
    ASSERT_TRUE(plist::writeFile("/System/Library/CoreServices/Device.plist", plist::Dict{{"Model", "iPad"}},
                                 plist::Format::Binary));
    // Restores the first root as shared; first reads its own root, which has no Device.plist,
    // while a Device on other's path finds the model written there.
    foundation::ScopedRoot back(shared.path());
    EXPECT_EQ(first.model(), "iPhone");
    EXPECT_EQ(Device(other.path()).model(), "iPad");
}

TEST(ScopedRoot, TheInnermostScopeIsTheSharedDeviceAndTheOneBeforeReturnsWhenItEnds) {
    test_support::TempRoot outer;
    // notShared keeps this root from becoming the shared device, so the write below lands in
    // outer.
    test_support::TempRoot inner(test_support::RootOptions().notShared());
    ASSERT_TRUE(foundation::files::writeAtomic("/which", "outer"));
    {
        foundation::ScopedRoot scope(inner.path());
        EXPECT_EQ(Device::shared().root(), inner.path());
        // Path mapping and file reads go through the innermost scope, where /which does not exist
        // yet.
        EXPECT_EQ(foundation::realPath("/which"), inner.real("/which"));
        EXPECT_FALSE(foundation::files::read("/which"));
        ASSERT_TRUE(foundation::files::writeAtomic("/which", "inner"));
    }
    EXPECT_EQ(Device::shared().root(), outer.path());
    foundation::Result<std::string> outerFile = foundation::files::read("/which");
    ASSERT_TRUE(outerFile);
    EXPECT_EQ(*outerFile, "outer");
    EXPECT_EQ(inner.read("/which"), "inner");
}

TEST(ScopedRoot, AScopeThatEndsOutOfOrderLeavesTheOthersInForce) {
    test_support::TempRoot base;
    auto first = std::make_unique<foundation::ScopedRoot>(base.real("/first"));
    foundation::ScopedRoot second(base.real("/second"));
    // Ending the first scope while the second is alive leaves the second in force.
    first.reset();
    EXPECT_EQ(Device::shared().root(), base.real("/second"));
}

TEST(ScopedRoot, ADeviceTakenOnAnotherThreadOutlivesItsScope) {
    test_support::TempRoot base;
    std::optional<Device> seen;
    {
        foundation::ScopedRoot scope(base.real("/gone"));
        // The Device copied from shared on another thread keeps the scope's root and mapping after
        // the scope ends.
        std::thread([&] { seen = Device::shared(); }).join();
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->root(), base.real("/gone"));
    EXPECT_EQ(seen->real("/etc/hosts"), base.real("/gone/etc/hosts"));
}

TEST(ScopedRoot, EachScopeHasItsOwnStandardDefaults) {
    test_support::TempRoot outer;
    foundation::Defaults& outerDefaults = foundation::Defaults::standard();
    outerDefaults.setString("Theme", "Outer");
    {
        // The inner TempRoot becomes the shared device, with its own standard object that has no
        // Theme.
        test_support::TempRoot inner;
        foundation::Defaults& innerDefaults = foundation::Defaults::standard();
        EXPECT_NE(&innerDefaults, &outerDefaults);
        EXPECT_EQ(&innerDefaults, &foundation::Defaults::standard());
        EXPECT_EQ(innerDefaults.stringValue("Theme"), "(null)");
    }
    // Once the inner root ends, standard again gives the outer object with its unsynchronized
    // value.
    EXPECT_EQ(&foundation::Defaults::standard(), &outerDefaults);
    EXPECT_EQ(foundation::Defaults::standard().stringValue("Theme"), "Outer") << "unsaved changes kept";
}
