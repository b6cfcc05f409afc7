// The add-on screen: the listing rule, and switches that rename only the library.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "substrate/mobile_substrate_view.h"
#include "substrate/mobile_substrate_view_controller.h"
#include "substrate/substrate_listing.h"

namespace {

using togglepane::substrate::AddOn;
using togglepane::substrate::addOnsIn;

constexpr const char* kDir = "/Library/MobileSubstrate/DynamicLibraries";

// Names ending in ".dylib" are listed on and ".disabled" listed off, in input order. Other
// endings, ".plist" among them, are skipped, and Togglepane.dylib and MobileSafety.dylib are
// dropped.
TEST(SubstrateListing, KeepsOrderSkipsExactExclusionsAndOtherEndings) {
    // In the second call, only the last ending is cut, so "Two.Dots.dylib" gives "Two.Dots" and
    // ".dylib" gives an empty name. Endings are case-sensitive, so "C.DYLIB" and "X.dylib.bak" are
    // skipped.
    EXPECT_EQ(
        addOnsIn({"B.disabled", "Togglepane.dylib", "A.plist", "A.dylib", "MobileSafety.dylib", "notes.txt"}),
        (std::vector<AddOn>{{"B", false}, {"A", true}}));
    // Only the exact names are excluded: this system's add-on, disabled by other means, is listed.
    EXPECT_EQ(addOnsIn({"Togglepane.disabled", "togglepane.dylib", "MobileSafety.disabled", "X.dylib.bak",
                        "Two.Dots.dylib", ".dylib", "C.DYLIB"}),
              (std::vector<AddOn>{{"Togglepane", false},
                                  {"togglepane", true},
                                  {"MobileSafety", false},
                                  {"Two.Dots", true},
                                  {"", true}}));
}

class SubstrateScreenTest : public AppTest {
  protected:
    // Of the five files, two are excluded by name and A.plist is skipped, so the screen lists just
    // A on and B off.
    void SetUp() override {
        AppTest::SetUp();
        for (const char* name :
             {"A.dylib", "A.plist", "B.disabled", "Togglepane.dylib", "MobileSafety.dylib"})
            root.write(std::string(kDir) + "/" + name, name);
    }
    std::shared_ptr<togglepane::MobileSubstrateView> makeView() {
        auto controller = togglepane::MobileSubstrateViewController::create(*app);
        EXPECT_EQ(controller->title(), "MobileSubstrate");
        // The controller is held in keep so it outlives makeView while its view is used.
        keep = controller;
        return std::dynamic_pointer_cast<togglepane::MobileSubstrateView>(controller->view());
    }
    // This finds a row by its add-on name. On a miss it records a failure and returns the first
    // row, which needs at least one row to exist.
    togglepane::SubstrateStateCell& row(togglepane::MobileSubstrateView& view, const std::string& name) {
        for (auto& cell : view.rows())
            if (cell->name() == name) return *cell;
        ADD_FAILURE() << "no row " << name;
        return *view.rows().front();
    }
    bool has(const std::string& name) { return root.exists(std::string(kDir) + "/" + name); }
    std::shared_ptr<ui::ViewController> keep;
};

TEST_F(SubstrateScreenTest, ShowsWarningAndOneRowPerAddOn) {
    auto view = makeView();
    ASSERT_NE(view, nullptr);
    // The warning text area must be the first subview; the table sits below it at y 135.
    auto* warning = dynamic_cast<ui::TextArea*>(view->subviews().front().get());
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), togglepane::MobileSubstrateView::kWarning);
    EXPECT_EQ(warning->frame(), (ui::Rect{5, 0, 310, 130}));
    EXPECT_EQ(view->table().frame(), (ui::Rect{0, 135, 320, 240}));
    ASSERT_EQ(view->table().numberOfRowsInSection(0), 2);
    EXPECT_TRUE(row(*view, "A").switchControl().isOn());
    EXPECT_FALSE(row(*view, "B").switchControl().isOn());
    EXPECT_EQ(row(*view, "A").selectionStyle(), ui::CellSelectionStyle::None);
    // The table shows the very rows built with the view.
    auto& table = view->table();
    // The data source hands back the very object in rows()[0], so switches flipped through rows()
    // are the ones on screen.
    EXPECT_EQ(table.dataSource()->cellForRowAtIndexPath(table, {0, 0}), view->rows()[0]);
}

TEST_F(SubstrateScreenTest, SwitchingRenamesOnlyTheLibraryAndAsksForARespring) {
    auto view = makeView();
    auto& a = row(*view, "A");
    // Switching A off renames A.dylib to A.disabled and leaves A.plist untouched.
    a.switchControl().userSetOn(false);
    EXPECT_TRUE(has("A.disabled"));
    EXPECT_FALSE(has("A.dylib"));
    EXPECT_TRUE(has("A.plist"));
    EXPECT_TRUE(app->needsRespring());
    a.switchControl().userSetOn(true);
    EXPECT_TRUE(has("A.dylib"));
    EXPECT_FALSE(has("A.disabled"));
    row(*view, "B").switchControl().userSetOn(true);
    EXPECT_TRUE(has("B.dylib"));
    // B.dylib holds "B.disabled", the content SetUp gave B.disabled, so the file was renamed, not
    // recreated.
    EXPECT_EQ(root.read(std::string(kDir) + "/B.dylib"), "B.disabled");
}

TEST_F(SubstrateScreenTest, FailedRenameChangesNothingButStillAsksForARespring) {
    auto view = makeView();
    // A newer library was installed while the add-on was off: switching it off must not overwrite it.
    root.write(std::string(kDir) + "/A.disabled", "older");
    // Because A.disabled already exists, the rename does not happen and both files keep their
    // contents.
    row(*view, "A").switchControl().userSetOn(false);
    EXPECT_EQ(root.read(std::string(kDir) + "/A.dylib"), "A.dylib");
    EXPECT_EQ(root.read(std::string(kDir) + "/A.disabled"), "older");
    EXPECT_FALSE(row(*view, "A").switchControl().isOn());  // the switch keeps the user's choice
    EXPECT_TRUE(app->needsRespring());

    // With B.disabled gone, switching B on finds nothing to rename and creates no B.dylib.
    std::filesystem::remove(root.real(std::string(kDir) + "/B.disabled"));
    row(*view, "B").switchControl().userSetOn(true);
    EXPECT_FALSE(has("B.dylib"));
}

TEST_F(SubstrateScreenTest, MissingDirectoryGivesAnEmptyList) {
    // Without the directory the table has zero rows and LoadApplications returns 0 rather than
    // failing.
    std::filesystem::remove_all(root.real(kDir));
    auto view = makeView();
    EXPECT_EQ(view->table().numberOfRowsInSection(0), 0);
    EXPECT_EQ(view->LoadApplications(), 0);
}

}  // namespace
