// Help, About and Changes: each loads its page once into a web view; an unreachable server leaves it blank.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "app_fixture.h"
#include "config.h"
#include "shell/about_view_controller.h"
#include "shell/changes_view_controller.h"
#include "shell/help_view_controller.h"

namespace {

using togglepane::PageView;

// Tests may point the maker server elsewhere; TearDown restores the default so later tests, such
// as the real-system check, see it.
class PagesTest : public AppTest {
  protected:
    void TearDown() override {
        togglepane::config::current().makerServer = togglepane::config::kDefaultMakerServer;
        AppTest::TearDown();
    }
    // The page's web view once its load has ended (or the wait ran out).
    template <class Controller>
    ui::WebView& load(std::shared_ptr<Controller> controller) {
        // The controller is held in controllers so the web view returned by reference stays alive
        // after load returns.
        controllers.push_back(controller);
        auto page = std::dynamic_pointer_cast<PageView>(controller->view());
        EXPECT_NE(page, nullptr);
        // This polls at most 500 times, sleeping 10 ms each, so about five seconds. Settling
        // between polls lets a finished load be delivered. On timeout the view is returned still
        // loading.
        for (int i = 0; i < 500 && page->web().isLoading(); ++i) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return page->web();
    }
    std::vector<std::shared_ptr<ui::ViewController>> controllers;
};

TEST_F(PagesTest, HelpAndAboutShowTheBundlePagesAfreshEachTime) {
    auto& help = load(togglepane::HelpViewController::create());
    EXPECT_EQ(controllers.back()->title(), "Help");
    // The page view sits 20 down and is 412 high; its web view inside is 370 high.
    EXPECT_EQ(controllers.back()->view()->frame(), (ui::Rect{0, 20, 320, 412}));
    EXPECT_EQ(help.frame(), (ui::Rect{0, 0, 320, 370}));
    EXPECT_TRUE(help.scalesPageToFit());
    EXPECT_EQ(help.url(), "file:///Applications/Togglepane.app/Help.html");
    EXPECT_EQ(help.content(), root.read("/Applications/Togglepane.app/Help.html"));

    // A new controller shows the edited file, so each load reads the bundle page afresh rather
    // than reusing earlier content.
    root.write("/Applications/Togglepane.app/Help.html", "<p>edited</p>");
    EXPECT_EQ(load(togglepane::HelpViewController::create()).content(), "<p>edited</p>");

    auto& about = load(togglepane::AboutViewController::create());
    EXPECT_EQ(controllers.back()->title(), "About");
    EXPECT_EQ(about.content(), root.read("/Applications/Togglepane.app/About.html"));

    // A link inside the page loads in the same web view.
    EXPECT_TRUE(about.userFollowLink("file:///Applications/Togglepane.app/Help.html").ok());
    for (int i = 0; i < 500 && about.isLoading(); ++i) {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(about.url(), "file:///Applications/Togglepane.app/Help.html");
    EXPECT_EQ(about.content(), "<p>edited</p>");
}

TEST_F(PagesTest, MissingPageStaysBlankWithoutAlert) {
    std::filesystem::remove(root.real("/Applications/Togglepane.app/About.html"));
    // With About.html removed, the page ends with no content and raises no alert.
    EXPECT_FALSE(load(togglepane::AboutViewController::create()).hasContent());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(PagesTest, ChangeLogComesFromTheRootOfflineAndFromANamedServer) {
    // With the default server setting inside the test root, the change log URL is this local file
    // rather than the network.
    root.write("/var/www/moreinfo/TogglepaneCL.php", "<h1>local changes</h1>");
    auto& offline = load(togglepane::ChangesViewController::create());
    EXPECT_EQ(controllers.back()->title(), "Changes");
    EXPECT_EQ(offline.url(), "file:///var/www/moreinfo/TogglepaneCL.php");
    EXPECT_EQ(offline.content(), "<h1>local changes</h1>");

    httplib::Server server;
    server.Get("/moreinfo/TogglepaneCL.php",
               [](const httplib::Request& request, httplib::Response& response) {
                   // The handler answers "params!" whenever any query parameter arrives, so the
                   // expected "<h1>served</h1>" also shows the request carried none.
                   response.set_content(request.params.empty() ? "<h1>served</h1>" : "params!", "text/html");
               });
    // Binding to any free port avoids clashes, and the wait below makes sure the server runs
    // before its URL is set.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    togglepane::config::current().makerServer = "http://127.0.0.1:" + std::to_string(port);
    auto& online = load(togglepane::ChangesViewController::create());
    EXPECT_EQ(online.url(), togglepane::config::current().makerServer + "/moreinfo/TogglepaneCL.php");
    EXPECT_EQ(online.content(), "<h1>served</h1>");
    // Stopping and joining the server before the third load leaves nothing listening at that
    // address.
    server.stop();
    serving.join();

    // Nothing listens there any more: the page stays blank and nothing is said.
    auto& unreachable = load(togglepane::ChangesViewController::create());
    // The load must have ended rather than run out the wait.
    EXPECT_FALSE(unreachable.isLoading());
    EXPECT_FALSE(unreachable.hasContent());
    EXPECT_TRUE(alerts().empty());
}

TEST(ChangeLogUrl, RealSystemAsksTheMakersServer) {
    // Rooting at "/" makes changeLogUrl see the real system, where it returns the default server's
    // URL.
    foundation::ScopedRoot realSystem("/");
    EXPECT_EQ(togglepane::changeLogUrl(),
              std::string(togglepane::config::kDefaultMakerServer) + "/moreinfo/TogglepaneCL.php");
}

}  // namespace
