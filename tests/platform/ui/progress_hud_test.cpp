#include <thread>

#include "ui_test_support.h"

namespace {

TEST_F(UiTest, OverlayShownFromAnotherThreadAppearsOnTheMainLoop) {
    std::shared_ptr<ui::ProgressHud> hud;
    std::thread worker([&] {
        hud = ui::ProgressHud::create();
        hud->setText("Loading items.\nPlease wait.");
        hud->show(true);
    });
    worker.join();
    EXPECT_FALSE(hud->isShowing()) << "nothing is touched off the main thread";
    settle();
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(ui::snapshot()["hud"]["text"], "Loading items.\nPlease wait.");
    hud->hide();
    EXPECT_FALSE(hud->isShowing());
    EXPECT_TRUE(ui::snapshot()["hud"].is_null());
}

TEST_F(UiTest, OverlayHiddenBeforeItsShowArrivedStaysHidden) {
    // The main thread hides the overlay before the loop ran the background thread's show.
    auto hud = ui::ProgressHud::create();
    std::thread([hud] { hud->show(true); }).join();
    hud->hide();
    settle();
    EXPECT_FALSE(hud->isShowing());
    EXPECT_EQ(ui::ProgressHud::current(), nullptr);
    hud->show(true);
    settle();
    EXPECT_FALSE(hud->isShowing()) << "a hidden overlay is done";
}

}  // namespace
