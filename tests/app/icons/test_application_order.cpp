// Names that fold to the same key keep the order in which the installation cache lists their items, however
// many there are (a sort that is not stable keeps it only for short runs).
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/plist.h"
#include "foundation/springboard_services.h"
#include "icons/application_list.h"
#include "icons_fixture.h"

namespace plist = foundation::plist;

namespace {

class ApplicationOrder : public icons_test::IconsTest {};

TEST_F(ApplicationOrder, ManyNamesThatFoldEqualKeepTheCachesOrder) {
    const char* const spellings[] = {"Zebra", "zebra", "ZEBRA", "zEbRa"};
    plist::Dict system, user;
    for (int i = 0; i < 40; ++i) {
        // Identifiers in an order of their own, so neither they nor the spellings give the expected one.
        const std::string id = "com.herd." + std::to_string((i * 7) % 40 + 100);
        const std::string dir = "/Applications/" + id + ".app";
        root.write(
            dir + "/Info.plist",
            plist::serialize(plist::Dict{{"CFBundleDisplayName", spellings[i % 4]}}, plist::Format::Xml));
        system[id] = plist::Dict{{"Path", dir}};
    }
    user["com.herd.aardvark"] = plist::Dict{{"Path", "/var/mobile/Applications/A/Aardvark.app"}};
    root.write("/var/mobile/Applications/A/Aardvark.app/Info.plist",
               plist::serialize(plist::Dict{{"CFBundleDisplayName", "Aardvark"}}, plist::Format::Xml));
    ASSERT_TRUE(plist::writeFile("/var/mobile/Library/Caches/com.apple.mobile.installation.plist",
                                 plist::Dict{{"System", system}, {"User", user}}, plist::Format::Binary));
    std::filesystem::remove_all(root.real("/var/mobile/Library/WebClips"));

    std::vector<std::string> expected{"com.herd.aardvark"};
    for (const auto& id : foundation::InstalledApplications::load().systemIdentifiers())
        expected.push_back(id);
    ASSERT_EQ(expected.size(), 41u);
    EXPECT_EQ(togglepane::buildApplicationList(), expected);
}

}  // namespace
