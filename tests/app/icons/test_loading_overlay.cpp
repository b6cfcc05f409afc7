// The icon screens' loading overlay is on the window for the whole pause and load, for every front end: a
// page asking for the window from the web server's thread during the pause sees it (and its events are
// refused as busy), the screen block of a snapshot taken while the list is built shows it, and it is gone
// once the screen is shown.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "icons/poof_controller.h"
#include "icons_fixture.h"
#include "ui/front_end.h"

using icons_test::IconsTest;

namespace {

constexpr const char* kOverlayLine = "hud: Loading items.\\nPlease wait.\n";

// Asks for the window through the front ends' queue from its own thread, as the web server does for the
// page, until stopped; keeps the first screen block that showed the overlay and the answer an event got then.
class PageWatcher {
  public:
    PageWatcher()
        : thread_([this] {
              while (!stop_) {
                  auto answer = std::make_shared<std::promise<std::pair<std::string, std::string>>>();
                  ui::postFromFrontEnd([answer] {
                      answer->set_value(
                          {ui::renderScreen(ui::snapshot()),
                           ui::refusalText(ui::dispatch({{"type", "tap"}, {"id", "nothing-here"}}))});
                  });
                  auto future = answer->get_future();
                  while (!stop_ &&
                         future.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
                  }
                  if (stop_) break;
                  auto [screen, refused] = future.get();
                  if (seen_.empty() && screen.find(kOverlayLine) != std::string::npos) {
                      seen_ = screen;
                      refusal_ = refused;
                  }
              }
          }) {}
    // Stops asking; what was asked last is answered on a later pass of the main loop.
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    ~PageWatcher() { stop(); }
    const std::string& seen() const { return seen_; }
    const std::string& refusal() const { return refusal_; }

  private:
    std::atomic<bool> stop_{false};
    std::string seen_, refusal_;
    std::thread thread_;
};

class LoadingOverlay : public IconsTest {
  protected:
    void TearDown() override {
        settle();
        IconsTest::TearDown();
    }
};

}  // namespace

TEST_F(LoadingOverlay, APageSeesTheOverlayForThePauseOnEveryIconScreen) {
    app_test::installHideLibrary(root);
    launch();
    for (auto [row, title] :
         {std::pair{"Hide Icons", "Off Hides"}, std::pair{"Dock Applications", "Dock Apps"},
          std::pair{"App Folders", "Folders"}}) {
        togglepane::setLoadingPause(0.4);
        PageWatcher page;
        ASSERT_EQ(ui::runScriptCommand(std::string("tap ") + row), "ok");
        page.stop();
        togglepane::setLoadingPause(0);
        EXPECT_NE(page.seen().find(kOverlayLine), std::string::npos) << row << ": never seen by the page";
        EXPECT_EQ(page.refusal(), "the application is busy") << row;
        settle();
        std::string screen = ui::runScriptCommand("screen");
        EXPECT_EQ(screen.find("hud:"), std::string::npos) << screen;
        EXPECT_NE(screen.find(std::string("title: ") + title + "\n"), std::string::npos) << screen;
        if (screen.find("alert: Dock Apps") != std::string::npos) {
            ASSERT_EQ(ui::runScriptCommand("alert OK"), "ok");
        }
        ASSERT_EQ(ui::runScriptCommand("back"), "ok");
    }
}

TEST_F(LoadingOverlay, TheOverlayIsUpWhileTheListIsBuiltHoweverShortThePause) {
    launch();
    std::shared_ptr<ui::ProgressHud> progressHud;
    std::string during;
    bool held = false;
    togglepane::runLoadingSequence(progressHud, [&] {
        held = progressHud != nullptr;
        during = ui::runScriptCommand("screen");
    });
    EXPECT_TRUE(held);
    EXPECT_NE(during.find(std::string(kOverlayLine) + "end"), std::string::npos) << during;
    EXPECT_EQ(progressHud, nullptr);
    settle();
    EXPECT_EQ(ui::runScriptCommand("screen").find("hud:"), std::string::npos);
    EXPECT_TRUE(ui::snapshot()["hud"].is_null());
}
