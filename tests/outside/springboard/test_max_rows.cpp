// The window's row limit as the home screen reads it: the application stores "2" when "Max Of 2 Rows" is
// switched on and "3" when it is switched off again, and only "2" limits the window to two rows.
#include <gtest/gtest.h>

#include "home_state.h"
#include "support/temp_root.h"

namespace springboard_test {
namespace {

TEST(MaxRows, OnlyTwoLimitsTheWindowToTwoRows) {
    test_support::TempRoot root{test_support::RootOptions::laidOut(test_support::Layout::NewUser)
                                    .withHideLibrary(HIDE_LIBRARY_FILE)
                                    .exportedToo()};
    EXPECT_EQ(springboard::HomeState::load().window.maxRows, 3) << "never set";
    for (const auto& [stored, rows] :
         {std::pair{"2", 2}, std::pair{"3", 3}, std::pair{"0", 3}, std::pair{"1", 3}}) {
        SCOPED_TRACE(stored);
        root.setPreference("MaxRows", stored);
        EXPECT_EQ(springboard::HomeState::load().window.maxRows, rows);
    }
}

}  // namespace
}  // namespace springboard_test
