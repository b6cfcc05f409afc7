#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "foundation/dylib.h"
#include "support/temp_root.h"

using foundation::DynamicLibrary;
using test_support::TempRoot;

namespace {

TEST(DynamicLibrary, MissingOrBrokenFileIsAPlainNo) {
    TempRoot root;
    auto missing = DynamicLibrary::open("/usr/lib/hide.dylib", DynamicLibrary::Binding::Lazy);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message().find("/usr/lib/hide.dylib"), std::string::npos);
    EXPECT_EQ(missing.error().code, foundation::ErrorCode::NotFound);
    root.write("/usr/lib/junk.dylib", "not a library");
    auto junk = DynamicLibrary::open("/usr/lib/junk.dylib", DynamicLibrary::Binding::Now);
    ASSERT_FALSE(junk);
    EXPECT_FALSE(junk.error().message().empty());
    EXPECT_EQ(foundation::lookupClass("NoSuchClass"), nullptr);
}

TEST(DynamicLibrary, LoadedAddOnRegistersItsClassesUntilClosed) {
    TempRoot root;
    std::filesystem::create_directories(root.real("/Library/MobileSubstrate/DynamicLibraries"));
    const std::string devicePath = "/Library/MobileSubstrate/DynamicLibraries/Addon.dylib";
    std::filesystem::copy_file(TEST_ADDON_PATH, root.real(devicePath));

    auto opened = DynamicLibrary::open(devicePath, DynamicLibrary::Binding::Now);
    ASSERT_TRUE(opened);
    std::optional<DynamicLibrary> library(std::move(*opened));
    auto liveObjects = reinterpret_cast<int (*)()>(library->symbol("test_addon_live_objects"));
    ASSERT_NE(liveObjects, nullptr);
    EXPECT_EQ(library->symbol("no_such_symbol"), nullptr);

    const foundation::ClassFactory* factory = foundation::lookupClass("TestAddonWidget");
    ASSERT_NE(factory, nullptr);
    {
        std::shared_ptr<void> widget = (*factory)();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(*static_cast<int*>(widget.get()), 42);
        EXPECT_EQ(liveObjects(), 1);
    }
    EXPECT_EQ(liveObjects(), 0);  // the add-on's own destroy function ran

    library.reset();
    EXPECT_EQ(foundation::lookupClass("TestAddonWidget"), nullptr);  // its code is gone
}

// What is checked is what is loaded: a link at the name (which could be swapped between a check and the load)
// is refused, as is anything but a plain file. Loaded through a descriptor, a file opened again reuses it,
// and two files loaded in turn stay two libraries.
TEST(DynamicLibrary, OnlyAPlainFileAtTheNameIsLoaded) {
    TempRoot root;
    const std::string folder = "/Library/MobileSubstrate/DynamicLibraries";
    std::filesystem::create_directories(root.real(folder));
    std::filesystem::copy_file(TEST_ADDON_PATH, root.real(folder + "/Addon.dylib"));
    std::filesystem::copy_file(TEST_ADDON_PATH, root.real(folder + "/Second.dylib"));
    std::filesystem::create_symlink("Addon.dylib", root.real(folder + "/Planted.dylib"));
    std::filesystem::create_directories(root.real(folder + "/Folder.dylib"));

    for (const char* name : {"/Planted.dylib", "/Folder.dylib"}) {
        auto refused = DynamicLibrary::open(folder + name, DynamicLibrary::Binding::Now);
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().code, foundation::ErrorCode::Refused) << name;
        EXPECT_NE(refused.error().message().find(name), std::string::npos) << refused.error().message();
    }
    EXPECT_EQ(foundation::lookupClass("TestAddonWidget"), nullptr);

    auto first = DynamicLibrary::open(folder + "/Addon.dylib", DynamicLibrary::Binding::Now);
    ASSERT_TRUE(first) << first.error().message();
    // Opened again and closed while it stays loaded, it takes no descriptor for good...
    const auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    const auto before = descriptors();
    for (int i = 0; i < 3; ++i) {
        auto again = DynamicLibrary::open(folder + "/Addon.dylib", DynamicLibrary::Binding::Now);
        ASSERT_TRUE(again) << again.error().message();
        EXPECT_EQ(again->symbol("test_addon_live_objects"), first->symbol("test_addon_live_objects"));
    }
    EXPECT_EQ(descriptors(), before);
    // ...and another file loaded after it is another library.
    auto second = DynamicLibrary::open(folder + "/Second.dylib", DynamicLibrary::Binding::Now);
    ASSERT_TRUE(second) << second.error().message();
    ASSERT_NE(first->symbol("test_addon_live_objects"), nullptr);
    EXPECT_NE(first->symbol("test_addon_live_objects"), second->symbol("test_addon_live_objects"));
}

TEST(DynamicLibrary, SystemModuleIsFoundOrPlainlyMissing) {
    // The build gives its programs the modules' folder; the HTTP client is always built with foundation.
    auto client = DynamicLibrary::openModule("http_client.so");
    ASSERT_TRUE(client) << client.error().message();
    EXPECT_NE(client->symbol("togglepane_http_get"), nullptr);

    auto missing = DynamicLibrary::openModule("no_such_module.so");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message().find("no_such_module.so"), std::string::npos);
}

TEST(ClassRegistry, RegisterReplaceAndUnregister) {
    foundation::registerClass("Local", [] { return std::make_shared<int>(1); });
    foundation::registerClass("Local", [] { return std::make_shared<int>(2); });
    ASSERT_NE(foundation::lookupClass("Local"), nullptr);
    EXPECT_EQ(*std::static_pointer_cast<int>((*foundation::lookupClass("Local"))()), 2);
    foundation::unregisterClass("Local");
    EXPECT_EQ(foundation::lookupClass("Local"), nullptr);
}

}  // namespace
