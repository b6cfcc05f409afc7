// The order text: its format check and reading, the defaults, the failed fetch and the old-system rule.
#include "ads_fixture.h"

namespace {

using togglepane::orderTextIsWellFormed;
using togglepane::parseOrderText;

// Only separator positions decide: the cases here need ':' at indices 1, 6 and 11 and ',' at 4 and
// 9, whatever stands between them.
TEST(OrderText, SeparatorsDecideTheFormat) {
    EXPECT_TRUE(orderTextIsWellFormed("2:30,0:45,1:20"));
    EXPECT_TRUE(orderTextIsWellFormed("x:  ,y:ab,z:"));  // only the separators are checked
    // Every separator is replaced here, not just one.
    EXPECT_FALSE(orderTextIsWellFormed("2;30.0;45.1;20"));
    EXPECT_FALSE(orderTextIsWellFormed("2:30,0:45;1:20"));  // one separator out of place is enough
    // Ten characters: the third ':' at index 11 is missing, so the text fails.
    EXPECT_FALSE(orderTextIsWellFormed("2:30,0:45,"));
}

// Each interval reads as atoi reads it: leading spaces skipped, digits up to the first other
// character, none giving 0, so " 7" is 7, "9x" is 9 and "ab" is 0.
TEST(OrderText, IntervalsReadAsAtoiReadsThem) {
    auto order = parseOrderText("2:30,0:45,1:20");
    EXPECT_EQ(order.codes, (std::array<int, 3>{2, 0, 1}));
    EXPECT_EQ(order.intervals, (std::array<float, 3>{30, 45, 20}));
    order = parseOrderText("3: 7,5:9x,6:ab");
    EXPECT_EQ(order.codes, (std::array<int, 3>{3, 5, 6}));
    EXPECT_EQ(order.intervals, (std::array<float, 3>{7, 9, 0}));
    // A 13-character text: the last interval has one character.
    EXPECT_EQ(parseOrderText("2:30,0:45,1:2").intervals[2], 2);
}

// In the order 2:30,0:45,1:20, code 2 takes 30 as the Mobclix interval, 0 takes 45 for AdMob and 1
// takes 20 for Millennial; code 2 first means Mobclix starts first.
TEST_F(AdsTest, MobclixFirstRefreshesAtItsOwnInterval) {
    serve("2:30,0:45,1:20");
    startAndWaitForOrder();
    EXPECT_EQ(banner->adsArray()[0], 2);
    EXPECT_EQ(banner->adsArray()[1], 0);
    EXPECT_EQ(banner->adsArray()[2], 1);
    EXPECT_EQ(banner->mobclixAdInterval(), 30);
    EXPECT_EQ(banner->admobInterval(), 45);
    EXPECT_EQ(banner->millennialInterval(), 20);
    // The log lists the times in a fixed sequence, admob, millennial, mobclix, whatever the order
    // of the codes.
    EXPECT_TRUE(
        logged("Ads: Order: 2,0,1 times: admob: 45.000000, millennial: 20.000000, mobclix: 30.000000"));
    EXPECT_EQ(count("Order is 2, 0, 1\n"), 1);
    EXPECT_TRUE(logged("************** wip is 127.0.0.1"));
    ASSERT_TRUE(waitFor([this] { return banner->mobclixView() && top() == banner->mobclixView(); }));
    EXPECT_EQ(asked(kMobclixAd), 1);
    EXPECT_TRUE(banner->mobclixView()->adContent().find("Mobclix") != std::string::npos);

    // Half a second short of the interval no second ask has gone out.
    advance(29.5);
    quiesce();
    EXPECT_EQ(asked(kMobclixAd), 1);
    // The server counts an ask before its answer is on the way, and the next refresh counts from the
    // answer: the shown ad is what ends each wait.
    advance(0.6);
    ASSERT_TRUE(waitFor([this] { return banner->mobclixView()->adsShown() == 2; }));
    EXPECT_EQ(asked(kMobclixAd), 2);
    advance(30);
    ASSERT_TRUE(waitFor([this] { return banner->mobclixView()->adsShown() == 3; }));
    EXPECT_EQ(asked(kMobclixAd), 3);
    EXPECT_EQ(asked(kAdMobAd) + asked(kMillennialAd), 0);
    // Each refresh reuses the one view, so it is added to the backdrop once.
    EXPECT_EQ(shown().size(), 1u);  // the same view, added once
}

// The short text 4:60,0:60,1: fails the format check without any log line, so the defaults 4, 0, 1
// stay, code 4 meaning mix mode, with 60 seconds for the admob network.
TEST_F(AdsTest, ShortOrderKeepsTheDefaultsQuietly) {
    serve("2:30,0:45,1:20", makerserver::OrderMode::Short);
    network("admob", makerserver::AdMode::NoAd);
    startAndWaitForOrder();
    EXPECT_EQ(count("Order is 4, 0, 1\n"), 1);
    EXPECT_FALSE(logged("Data was corrupted"));
    EXPECT_FALSE(logged("Ads: Order:"));
    EXPECT_TRUE(banner->isMixMode());
    EXPECT_EQ(banner->admobInterval(), 60);
}

TEST_F(AdsTest, CorruptedOrderIsLoggedAndKeepsTheDefaults) {
    serve("2:30,0:45,1:20", makerserver::OrderMode::Corrupt);
    startAndWaitForOrder();
    EXPECT_EQ(count("Data was corrupted, using default\n"), 1);
    EXPECT_EQ(count("Order is 4, 0, 1\n"), 1);
    EXPECT_TRUE(banner->isMixMode());
    // With the default order's mix mode, starting the admob network is the last thing logged.
    EXPECT_EQ(logs.back(), "Start admob");
}

// A failed fetch gives 2, 0, 1; each source fails in turn until currentAd reaches 3, past the last
// slot.
TEST_F(AdsTest, FailedFetchGivesMobclixAdMobMillennialAndStopsAfterTheThird) {
    serve("", makerserver::OrderMode::Fail);
    for (auto name : {"admob", "millennial", "mobclix"}) network(name, makerserver::AdMode::NoAd);
    startAndWaitForOrder();
    EXPECT_EQ(count("Order is 2, 0, 1\n"), 1);
    ASSERT_TRUE(waitFor([this] { return banner->currentAd() == 3; }));
    EXPECT_EQ(count("Ad failed to load, trying next, current index is 0\n"), 1);
    EXPECT_EQ(count("Trying admob now\n"), 1);
    EXPECT_EQ(count("Admob failed to receive ad"), 1);
    EXPECT_EQ(count("Trying millennial now\n"), 1);
    EXPECT_EQ(count("MM failed to receive ad"), 1);
    EXPECT_EQ(count("Ad failed to load, trying next, current index is 2\n"), 1);
    EXPECT_FALSE(banner->isMixMode());  // a failed fetch never means mix mode
    // The interval stays at its default of 60 since no order was read.
    EXPECT_EQ(banner->mobclixAdInterval(), 60);

    // Nothing more is tried, however long the banner waits.
    const int before = asked(kMobclixAd) + asked(kAdMobAd) + asked(kMillennialAd);
    // Five minutes of waiting bring no new asks once all three slots have failed.
    for (int i = 0; i < 5; ++i) advance(60);
    quiesce();
    EXPECT_EQ(asked(kMobclixAd) + asked(kAdMobAd) + asked(kMillennialAd), before);
    EXPECT_EQ(banner->currentAd(), 3);
    // No source ever had an ad: only the empty AdMob view, added at its start, lies on the backdrop.
    ASSERT_EQ(shown().size(), 1u);
    auto* admob = dynamic_cast<adnetworks::GADBannerView*>(shown()[0]);
    ASSERT_NE(admob, nullptr);
    EXPECT_FALSE(admob->hasAd());
}

// A refused connection takes the same path as a 503 answer and gives the same default order.
TEST_F(AdsTest, AnUnreachableServerCountsAsAFailedFetch) {
    const std::string url = server.url();
    server.stop();
    togglepane::config::current().makerServer = url;  // nothing listens there any more
    startAndWaitForOrder();
    EXPECT_EQ(count("Order is 2, 0, 1\n"), 1);
}

// An empty body with 200 is not a failure: no order is logged, no source starts and no refresh is
// scheduled.
TEST_F(AdsTest, EmptyBodyStartsNoSource) {
    serve("", makerserver::OrderMode::Empty);
    start();
    ASSERT_TRUE(waitFor([this] { return !banner->isFetchingOrder(); }));
    quiesce();
    EXPECT_FALSE(logged("Order is"));
    EXPECT_EQ(asked(kMobclixAd) + asked(kAdMobAd) + asked(kMillennialAd), 0);
    EXPECT_FALSE(banner->hasRefreshPending());
}

// Without the interface map the application finds no network address and never asks for the order;
// only the backdrop is made and released, and nothing else is logged.
TEST_F(AdsTest, WithoutANetworkAddressNothingIsFetched) {
    std::filesystem::remove(root.real(togglepane::config::kInterfaceMapPath));
    start();
    quiesce();
    EXPECT_FALSE(banner->isFetchingOrder());
    EXPECT_EQ(asked("/whichad_togglepanenew.php"), 0);
    EXPECT_EQ(banner->subviews().size(), 1u);  // the black backdrop only
    EXPECT_EQ(banner->subviews()[0]->backgroundColor(), ui::Color::black());
    EXPECT_EQ(banner->window(), window.get());
    EXPECT_EQ(logs, (std::vector<std::string>{"Making spacerview\n", "Spacerview released\n"}));
}

TEST_F(AdsTest, TheRealServerIsNeverAskedFromATestRoot) {
    // Default settings name no maker's server, so nothing is fetched from a test root.
    togglepane::config::current() = togglepane::config::Settings{};
    start();
    quiesce();
    EXPECT_FALSE(banner->isFetchingOrder());
    EXPECT_TRUE(logged("no maker's server for this device root"));
}

// A system version of 2.2.1 makes the old-system rule apply to the order.
class OldSystemAdsTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        root.write(
            "/System/Library/CoreServices/SystemVersion.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>ProductVersion"
            "</key><string>2.2.1</string></dict></plist>\n");
    }
};

// The fetched codes 0, 1, 3 are logged as they came, then every slot becomes 2 and adSet follows
// the first slot.
TEST_F(OldSystemAdsTest, FetchedOrderBecomesMobclixOnly) {
    serve("0:30,1:45,3:20");
    startAndWaitForOrder();
    EXPECT_EQ(count("Order is 0, 1, 3\n"), 1);  // logged before the old-system rule
    EXPECT_EQ(banner->adsArray()[0], 2);
    EXPECT_EQ(banner->adsArray()[1], 2);
    EXPECT_EQ(banner->adsArray()[2], 2);
    EXPECT_EQ(banner->adSet(), 2);
}

// On an old system a failed fetch gives 0, 2, 3 instead of 2, 0, 1.
TEST_F(OldSystemAdsTest, FailedFetchBecomesAdMobMobclixHouseAd) {
    serve("", makerserver::OrderMode::Fail);
    startAndWaitForOrder();
    EXPECT_EQ(banner->adsArray()[0], 0);
    EXPECT_EQ(banner->adsArray()[1], 2);
    EXPECT_EQ(banner->adsArray()[2], 3);
    EXPECT_EQ(banner->adSet(), 0);
}

}  // namespace

namespace {

// Blocking is seen from any /etc/hosts line naming an ad host; the second write holds only a
// commented-out line, and it still counts.
TEST(AdBlockCheck, AnyLineNamingTheAdHostsBlocks) {
    test_support::TempRoot root{app_test::applicationRoot()};
    root.makeShared();
    using togglepane::AltAds;
    EXPECT_FALSE(AltAds::isAdBlockingEnabled());
    root.write("/etc/hosts", std::string(test_support::kDefaultHosts) + "0.0.0.0 r.admob.com\n");
    EXPECT_TRUE(AltAds::isAdBlockingEnabled());
    root.write("/etc/hosts", "127.0.0.1 localhost\n#127.0.0.1 www.marlowe-apps.net\n");
    EXPECT_TRUE(AltAds::isAdBlockingEnabled());
    // A name past the 94th character of a long line still counts, even where it straddles a read piece.
    root.write("/etc/hosts", "127.0.0.1 " + std::string(79, 'x') + " r.admob.com\n");  // name at 90..100
    EXPECT_TRUE(AltAds::isAdBlockingEnabled());
    std::filesystem::remove(root.real("/etc/hosts"));
    // With no hosts file at all, nothing counts as blocking.
    EXPECT_FALSE(AltAds::isAdBlockingEnabled());
}

}  // namespace
