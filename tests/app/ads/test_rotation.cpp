// Failover between the sources, mix mode, the refresh loop and what the banner does when it goes away.
#include <filesystem>

#include "ads_fixture.h"
#include "foundation/plist.h"

namespace {

using makerserver::AdMode;

TEST_F(AdsTest, MixModeTriesAdMobTwiceThenMillennialHandsBackToAdMob) {
    serve("4:60,0:60,1:60");
    network("admob", AdMode::NoAd);
    startAndWaitForOrder();
    EXPECT_TRUE(banner->isMixMode());
    ASSERT_TRUE(waitFor([this] { return banner->millennialView() && top() == banner->millennialView(); }));
    EXPECT_EQ(count("Trying admob now\n"), 1);
    EXPECT_EQ(count("Admob failed to receive ad"), 2);
    EXPECT_EQ(count("Trying millennial now\n"), 1);
    EXPECT_EQ(count("Starting millennial"), 1);
    EXPECT_EQ(banner->currentAd(), 2);
    // In mix mode Millennial Media does not refresh by itself.
    EXPECT_FALSE(banner->isMillennialRefreshing());
    EXPECT_FALSE(banner->millennialView()->isRefreshing());
    EXPECT_EQ(asked(kMillennialAd), 1);

    network("admob", AdMode::Ad);
    advance(59);
    quiesce();
    EXPECT_NE(banner->millennialView(), nullptr);
    advance(1.5);
    EXPECT_EQ(banner->millennialView(), nullptr);
    ASSERT_NE(banner->adMobView(), nullptr);
    ASSERT_TRUE(waitFor([this] { return banner->adMobView()->hasAd(); }));
    EXPECT_EQ(top(), banner->adMobView());
    EXPECT_EQ(count("Start admob"), 3);
    EXPECT_EQ(asked(kMillennialAd), 1);
    // AdMob refreshes on its own from now on.
    advance(60);
    ASSERT_TRUE(waitFor([this] { return banner->adMobView()->adsShown() == 2; }));
}

TEST_F(AdsTest, MillennialOutsideMixModeRefreshesAtItsInterval) {
    serve("1:20,0:60,2:60");
    startAndWaitForOrder();
    ASSERT_TRUE(waitFor([this] { return banner->millennialView() && banner->millennialView()->hasAd(); }));
    EXPECT_TRUE(banner->isMillennialRefreshing());
    EXPECT_EQ(banner->adRefreshDuration(), 20);
    advance(20);
    ASSERT_TRUE(waitFor([this] { return asked(kMillennialAd) == 2; }));
    EXPECT_EQ(top(), banner->millennialView());
}

TEST_F(AdsTest, HouseAdCodeInSecondPlaceTakesOverOnTheFirstFailure) {
    serve("0:60,5:10,1:60");
    network("admob", AdMode::NoAd);
    startAndWaitForOrder();
    ASSERT_TRUE(waitFor([this] { return banner->houseAdView() && top() == banner->houseAdView(); }));
    EXPECT_EQ(count("Creating my own now\n"), 1);
    EXPECT_EQ(count("Starting myOwn\n"), 1);
    EXPECT_EQ(count("AltAds received an ad\n"), 1);
    EXPECT_EQ(banner->otherAdInterval(), 10);
    // The AdMob failure stopped the loop; the house ad's start runs it again, every 10 seconds.
    EXPECT_FALSE(banner->adTimerStopped());
    advance(10);
    ASSERT_TRUE(waitFor([this] { return asked("/togglepane.php") == 2; }));
    ASSERT_TRUE(waitFor([this] { return count("AltAds received an ad\n") == 2; }));
    EXPECT_EQ(shown().size(), 2u);  // the AdMob view it replaced stays beneath; the house ad added once
}

TEST_F(AdsTest, HouseAdFailureIsOnlyRetriedAtTheNextRefresh) {
    serve("3:10,0:60,1:60");
    startAndWaitForOrder();
    ASSERT_TRUE(waitFor([this] { return logged("AltAds received an ad\n"); }));
    const std::string url = server.url();
    server.stop();
    advance(10);
    ASSERT_TRUE(waitFor([this] { return logged("AltAds did fail to fetch ad\n"); }));
    EXPECT_EQ(banner->currentAd(), 0);  // no failover from the house ad
    EXPECT_TRUE(banner->hasRefreshPending());
}

TEST_F(AdsTest, ASecondMobclixStartShowsItsOwnAds) {
    serve("3:60,2:30,1:30");
    startAndWaitForOrder();
    banner->startMobclix();
    waitUntil([this] { return banner->mobclixView()->hasAd() && top() == banner->mobclixView(); });
    auto* first = banner->mobclixView();
    // A later start (after a failure, or an order naming Mobclix twice) makes a new view: it must show too.
    banner->startMobclix();
    auto* second = banner->mobclixView();
    ASSERT_NE(second, first);
    waitUntil([this, second] { return second->hasAd() && top() == second; });
    EXPECT_EQ(first->superview(), nullptr);
}

TEST_F(AdsTest, AnIntervalUnderASecondWaitsTheDefault) {
    serve("2:00,0:60,1:60");
    startAndWaitForOrder();
    ASSERT_TRUE(waitFor([this] { return asked(kMobclixAd) == 1; }));
    EXPECT_EQ(banner->mobclixAdInterval(), 0);
    advance(1);
    quiesce();
    EXPECT_EQ(asked(kMobclixAd), 1);
    advance(59.5);
    ASSERT_TRUE(waitFor([this] { return asked(kMobclixAd) == 2; }));
}

TEST_F(AdsTest, AdMobAndMillennialOnlyKeepTheLoopWaiting) {
    serve("2:15,1:60,0:60");
    network("mobclix", AdMode::NoAd);
    startAndWaitForOrder();
    ASSERT_TRUE(waitFor([this] { return banner->millennialView() && banner->millennialView()->hasAd(); }));
    EXPECT_EQ(banner->adSet(), 1);
    // The loop started by Mobclix goes on every 60 seconds without loading anything.
    EXPECT_TRUE(banner->hasRefreshPending());
    const int mobclix = asked(kMobclixAd);
    advance(60);
    quiesce();
    EXPECT_EQ(asked(kMobclixAd), mobclix);
    EXPECT_TRUE(banner->hasRefreshPending());
}

TEST_F(AdsTest, DestroyingTheBannerMidwayStopsEverythingAndEndsMobclix) {
    serve("2:05,0:60,1:60");
    startAndWaitForOrder();
    ASSERT_TRUE(waitFor([this] { return banner->mobclixView() && banner->mobclixView()->hasAd(); }));
    advance(5);                     // a getAd is under way
    banner->removeFromSuperview();  // the window lets go of it too
    banner.reset();
    quiesce();
    advance(60);
    quiesce();
    EXPECT_LE(asked(kMobclixAd), 2);
    auto db = foundation::plist::readDictionary(adnetworks::Mobclix::kDatabasePath);
    ASSERT_TRUE(db.ok());
    EXPECT_GE(*db->get<foundation::plist::Dict>()->at("AdsShown").get<std::int64_t>(), 1);
}

TEST_F(AdsTest, DestroyingTheBannerDuringTheOrderFetchIsQuiet) {
    serve("2:05,0:60,1:60");
    start();
    banner->removeFromSuperview();
    banner.reset();
    quiesce();
    EXPECT_FALSE(logged("Order is"));
}

TEST_F(AdsTest, CreationPreparesTheAdLibrariesFolders) {
    std::filesystem::create_directories(root.real("/var/mobile/Library/Caches"));
    start();
    namespace fs = std::filesystem;
    for (const char* dir :
         {"/var/mobile/Documents", "/var/mobile/Documents/admob",
          "/var/mobile/Library/Caches/com.admob.cache", "/var/mobile/Library/Caches/com.google.ads"})
        EXPECT_EQ(fs::status(root.real(dir)).permissions(), fs::perms::all) << dir;
}

}  // namespace

// After the third failure no further source is started, but the refresh loop goes on at its interval: a
// Mobclix ad that turns up later is asked for and shown.
TEST_F(AdsTest, AfterTheThirdFailureTheLoopStillAsksMobclix) {
    serve("0:60,1:60,2:30");
    for (auto name : {"admob", "millennial", "mobclix"}) network(name, makerserver::AdMode::NoAd);
    startAndWaitForOrder();
    ASSERT_TRUE(waitFor([this] { return banner->currentAd() == 3; }));
    EXPECT_EQ(asked(kMobclixAd), 1);
    EXPECT_FALSE(banner->adTimerStopped());
    EXPECT_TRUE(banner->hasRefreshPending());

    network("mobclix", makerserver::AdMode::Ad);
    advance(30);
    ASSERT_TRUE(waitFor([this] { return banner->mobclixView()->hasAd() && top() == banner->mobclixView(); }));
    EXPECT_EQ(asked(kMobclixAd), 2);
    EXPECT_EQ(count("Trying mobclix now\n"), 1);  // asked by the loop, not started again
    advance(30);
    ASSERT_TRUE(waitFor([this] { return asked(kMobclixAd) == 3; }));
}
