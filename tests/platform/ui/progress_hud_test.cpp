#include <future>
#include <thread>

#include "ui_fixture.h"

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

namespace {

// What the main thread does while it pauses (the icon screens' pause before loading): the front ends still
// see the window and hear of changes, so an overlay shown from another thread is drawn at once; the user's
// events are refused as busy; the application's own work waits until the pause is over.
TEST_F(UiTest, APausedMainThreadStillServesTheFrontEnds) {
    auto hud = ui::ProgressHud::create();
    bool heard = false;
    int listener = ui::addChangeListener([&] { heard = true; });
    bool applicationWorkRan = false;
    foundation::RunLoop::main().post([&] { applicationWorkRan = true; });
    std::promise<std::pair<nlohmann::json, std::string>> seen;
    std::thread page([&] {
        hud->setText("Loading items.\nPlease wait.");
        hud->show(true);
        ui::postFromFrontEnd([&] {
            seen.set_value({ui::snapshot(), ui::refusalText(ui::dispatch({{"type", "back"}}))});
        });
    });
    ui::pauseMainThread(0.3);
    page.join();
    EXPECT_TRUE(heard) << "the change reached the listeners during the pause";
    EXPECT_FALSE(applicationWorkRan) << "the application's own work waits";
    auto future = seen.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    auto [snap, answer] = future.get();
    EXPECT_EQ(snap["hud"]["text"], "Loading items.\nPlease wait.");
    EXPECT_EQ(answer, "the application is busy");
    EXPECT_FALSE(ui::isMainThreadPaused());
    settle();
    EXPECT_TRUE(applicationWorkRan);
    EXPECT_EQ(ui::refusalText(ui::dispatch({{"type", "back"}})), "no key window");
    hud->hide();
    ui::removeChangeListener(listener);
}

}  // namespace
