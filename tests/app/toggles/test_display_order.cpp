// The ordering rule of the toggle list, apart from files and screens.
#include <gtest/gtest.h>

#include "toggles/toggle_store.h"

using togglepane::toggles::displayOrder;
using Names = std::vector<std::string>;

TEST(DisplayOrder, SavedNamesFirstOnceEachThenTheRestInListingOrder) {
    // With nothing saved, the listing order is kept as it is.
    EXPECT_EQ(displayOrder({"A", "B", "C"}, {}, "iPhone"), (Names{"A", "B", "C"}));
    // Saved names come first, each only once. "Gone" is not installed, so it is dropped. The
    // unsaved names then follow in listing order.
    EXPECT_EQ(displayOrder({"A", "B", "C", "D"}, {"C", "Gone", "C", "A"}, "iPhone"),
              (Names{"C", "A", "B", "D"}));
    // Exact, case-sensitive names.
    EXPECT_EQ(displayOrder({"wifi", "Wi-Fi"}, {"WIFI", "Wi-Fi"}, "iPhone"), (Names{"Wi-Fi", "wifi"}));
    // With nothing installed the result is empty, whatever is saved.
    EXPECT_EQ(displayOrder({}, {"A", "B"}, "iPhone"), Names{});
}

TEST(DisplayOrder, FinderFilesAreNeverRows) {
    // Finder entries are left out even when they appear in the saved list.
    EXPECT_EQ(displayOrder({".DS_Store", "A", ".localized"}, {".localized", "A"}, "iPhone"), (Names{"A"}));
}

TEST(DisplayOrder, AnIPodListsNoRadioToggles) {
    const Names installed = {"3g", "Airplane", "Wi-Fi", "Edge", "Bluetooth", "SSH"};
    // On the model "iPod", 3g, Airplane, Edge and Bluetooth are dropped, even Bluetooth, which is
    // saved. SSH keeps its saved first place.
    EXPECT_EQ(displayOrder(installed, {"Bluetooth", "SSH"}, "iPod"), (Names{"SSH", "Wi-Fi"}));
    // Only the exact model name counts.
    EXPECT_EQ(displayOrder(installed, {}, "iPod touch"), installed);
    EXPECT_EQ(displayOrder(installed, {}, "ipod"), installed);
}
