/*
 * Loads pages from HTML files written into the app folder, then follows links and checks that the
 * web view reports each step to its delegate. `Recorder` logs every delegate call as one string,
 * so the test can compare the whole sequence at once. `waitFor` pumps the main run loop until a
 * load ends. Links are then driven through `ui::dispatch`, and the order of the recorded events is
 * checked. The delegate is set before the first load and cleared before the test ends.
 */
#include <chrono>

#include "foundation/files.h"
#include "ui_fixture.h"

namespace {

// Logs each delegate call as "load <url>", "link <url>", "finish" or "fail". `allowLinks` governs
// link clicks only.
struct Recorder : ui::WebViewDelegate {
    std::vector<std::string> events;
    bool allowLinks = true;
    bool shouldStartLoadWithRequest(ui::WebView&, const std::string& url,
                                    ui::WebNavigationType type) override {
        events.push_back(std::string(type == ui::WebNavigationType::LinkClicked ? "link " : "load ") + url);
        // Plain loads are always allowed, and a link click only while `allowLinks` is true. After
        // it is set false, the elsewhere link is still logged but refused.
        return type != ui::WebNavigationType::LinkClicked || allowLinks;
    }
    void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void didFailLoadWithError(ui::WebView&, const std::string&) override { events.push_back("fail"); }
};

// Runs the loop until the view is done loading (the file is read on another thread).
void waitFor(ui::WebView& view) {
    // A 10 s deadline keeps a load that never ends from hanging the test. `runUntilIdle`
    // afterwards delivers callbacks queued when loading stopped.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view.isLoading() && std::chrono::steady_clock::now() < until)
        foundation::RunLoop::main().runFor(0.01);
    foundation::RunLoop::main().runUntilIdle();
}

TEST_F(UiTest, WebViewLoadsFileUrlsAndAsksBeforeFollowingLinks) {
    namespace files = foundation::files;
    ASSERT_TRUE(files::mkdirs("/Applications/Togglepane.app").ok());
    ASSERT_TRUE(files::writeAtomic("/Applications/Togglepane.app/Help.html", "<p>Help</p>").ok());
    ASSERT_TRUE(files::writeAtomic("/Applications/Togglepane.app/About.html", "<p>About</p>").ok());
    Recorder recorder;
    auto web = ui::WebView::create({0, 0, 320, 370});
    web->setDelegate(&recorder);
    web->setScalesPageToFit(true);
    auto window = showInWindow(web);
    web->loadRequest("file:///Applications/Togglepane.app/Help.html");
    waitFor(*web);
    EXPECT_EQ(web->content(), "<p>Help</p>");
    auto snap = ui::snapshot();
    EXPECT_EQ(snap["views"][0]["url"], "file:///Applications/Togglepane.app/Help.html");
    EXPECT_EQ(snap["views"][0]["content"], "<p>Help</p>");
    EXPECT_TRUE(snap["views"][0]["scalesToFit"]);

    // A relative link resolves against the page and goes through the delegate.
    EXPECT_EQ(
        ui::refusalText(ui::dispatch({{"type", "link"}, {"id", web->elementId()}, {"url", "About.html"}})),
        "");
    waitFor(*web);
    EXPECT_EQ(web->content(), "<p>About</p>");
    // The refusal text stays empty even for a refused link: `dispatch` itself succeeded, and the
    // refusal shows only as an unchanged URL.
    recorder.allowLinks = false;
    EXPECT_EQ(ui::refusalText(ui::dispatch(
                  {{"type", "link"}, {"id", web->elementId()}, {"url", "http://elsewhere.invalid/"}})),
              "");
    EXPECT_EQ(web->url(), "file:///Applications/Togglepane.app/About.html")
        << "a refused link keeps the page";
    // The relative "About.html" is logged already resolved against the Help page. The refused link
    // is followed by no "finish".
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"load file:///Applications/Togglepane.app/Help.html", "finish",
                                        "link file:///Applications/Togglepane.app/About.html", "finish",
                                        "link http://elsewhere.invalid/"}));

    // Cleared so that `back()` is an event from the missing file's load.
    recorder.events.clear();
    web->loadRequest("file:///Applications/Togglepane.app/Missing.html");
    waitFor(*web);
    EXPECT_EQ(recorder.events.back(), "fail");
    // Drops the view's pointer to `recorder` before `recorder` is destroyed at the end of the
    // test.
    web->setDelegate(nullptr);
}

}  // namespace
