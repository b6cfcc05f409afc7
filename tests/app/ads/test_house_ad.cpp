// The house ad's links: the maker's pages load inside the banner, other sites open outside, "about" never.
#include "ads_fixture.h"

namespace {

// Each test starts after SetUp has served the order 3:30,0:60,1:60, seen the order acted on and
// waited for the house ad's first load, so web holds a loaded page that is on top of the banner.
class HouseAdTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        serve("3:30,0:60,1:60");
        startAndWaitForOrder();
        // Taking the view only after this log line means url() and content() are read from a page
        // that has loaded, not one still in flight.
        ASSERT_TRUE(waitFor([this] { return logged("AltAds received an ad\n"); }));
        web = banner->houseAdView();
        ASSERT_NE(web, nullptr);
        // Links are followed on the view that is actually on top, so a later change of top view
        // shows up in these tests.
        ASSERT_EQ(top(), web);
    }
    ui::WebView* web = nullptr;
};

TEST_F(HouseAdTest, ShowsTheMakersPageWithItsTwoLinks) {
    EXPECT_EQ(web->url(), server.url() + "/togglepane.php");
    EXPECT_NE(web->content().find("href=\"/moreinfo/TogglepaneCL.php\""), std::string::npos);
    EXPECT_NE(web->content().find("href=\"http://example.org/"), std::string::npos);
    // The frame is relative to the banner, not the window: the session test finds the banner
    // itself at 0, 425 with the same 320 by 55 size.
    EXPECT_EQ(web->frame(), (ui::Rect{0, 0, 320, 55}));
}

TEST_F(HouseAdTest, OutsideLinkOpensOutsideAndTheBannerStays) {
    EXPECT_TRUE(web->userFollowLink("http://example.org/togglepane-themes").ok());
    // settle() lets the tap's effects finish before opened, the list of addresses sent out of the
    // application, is checked.
    settle();
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/togglepane-themes"}));
    EXPECT_EQ(web->url(), server.url() + "/togglepane.php");
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(top(), web);
}

TEST_F(HouseAdTest, MakersLinkLoadsInsideTheBanner) {
    EXPECT_TRUE(web->userFollowLink("/moreinfo/TogglepaneCL.php").ok());
    // The count goes from 1, left by SetUp, to 2 when the maker's page has loaded inside the same
    // view.
    ASSERT_TRUE(waitFor([this] { return count("AltAds received an ad\n") == 2; }));
    EXPECT_EQ(web->url(), server.url() + "/moreinfo/TogglepaneCL.php");
    EXPECT_NE(web->content().find("change log"), std::string::npos);
    EXPECT_TRUE(opened.empty());
}

TEST_F(HouseAdTest, AboutIsRefusedWithoutOpeningAnything) {
    EXPECT_TRUE(web->userFollowLink("about:blank").ok());
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(web->url(), server.url() + "/togglepane.php");
}

TEST_F(HouseAdTest, AHostThatOnlyBeginsLikeTheMakersOpensOutside) {
    // Appending 1 after the port, so that :41230 becomes :412301, gives text that begins exactly
    // like the maker's address while naming another host and port; a plain prefix check would keep
    // it inside.
    const std::string lookAlike = server.url() + "1/togglepane.php";  // another port
    EXPECT_TRUE(web->userFollowLink(lookAlike).ok());
    settle();
    EXPECT_EQ(opened, (std::vector<std::string>{lookAlike}));
    EXPECT_EQ(web->url(), server.url() + "/togglepane.php");
}

TEST_F(HouseAdTest, AdLinksOfTheNetworksOpenOutside) {
    // The house ad's own refresh goes on; an ad network's ad taps out of the application.
    network("admob", makerserver::AdMode::Ad);
    banner->startAdmob();
    ASSERT_TRUE(waitFor([this] { return banner->adMobView()->hasAd(); }));
    // The network's ad content is taken as the first subview of its view; the cast fails if that
    // subview is not a web view.
    auto* content = dynamic_cast<ui::WebView*>(banner->adMobView()->subviews().front().get());
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->userFollowLink("http://example.org/admob/0").ok());
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/admob/0"}));
}

}  // namespace
