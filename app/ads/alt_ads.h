// The ad banner: the 320 x 55 strip at the bottom of the window. It fetches the order of its ad sources from
// the maker's server, shows one source at a time (AdMob, Millennial Media, Mobclix or the house ad) and moves
// on to the next source of the order whenever one has no ad. Also the two class operations the application
// uses at start (the hosts-file block check) and at exit (the ad libraries' file permissions).
// Main thread only: the order fetch, the timers and the ad libraries all report on the main run loop.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "adnetworks/gad_banner_view.h"
#include "adnetworks/mm_ad_view.h"
#include "adnetworks/mmab_banner_xl_ad_view.h"
#include "foundation/runloop.h"
#include "ui/ui.h"

namespace foundation {
class UrlRequest;
}

namespace togglepane {

// Source codes of the order text.
enum AdSource : int { kAdMob = 0, kMillennial = 1, kMobclix = 2, kHouseAd = 3, kAdMobMix = 4 };

// The order text, read as the banner reads it: three source codes and their intervals.
struct AdOrder {
    std::array<int, 3> codes{};
    std::array<float, 3> intervals{};
};
// True when `text` has ":" at 1, 6 and 11 and "," at 4 and 9 (and is at least 14 characters long).
bool orderTextIsWellFormed(const std::string& text);
// The codes (character minus '0') and intervals (two characters read as atoi reads them) of a text of at
// least 14 characters.
AdOrder parseOrderText(const std::string& text);

class AltAds : public ui::View,
               public adnetworks::GADBannerViewDelegate,
               public adnetworks::MMAdDelegate,
               public adnetworks::MobclixAdViewDelegate,
               public ui::WebViewDelegate {
    UI_OBJECT(AltAds)

  public:
    static constexpr const char* kAdMobAdUnitID = "a3f09c71d2b84e5";
    static constexpr const char* kMillennialApid = "7926";
    static constexpr int kMillennialAdType = 2;
    static constexpr const char* kMobclixAdCode = "3d8f2a61-7c4b-11e0-a5d2-8f3c1b9e0a47";
    // Refresh intervals under a second would make the banner ask the server without pause: they wait the
    // default instead.
    static constexpr float kDefaultInterval = 60.0f;

    // initWithFrame:andWindow: prepares the ad libraries' folders, adds the black backdrop, starts the order
    // fetch when the device has a network address, and adds the banner to `window`.
    static std::shared_ptr<AltAds> create(ui::Rect frame, ui::Window& window);
    ~AltAds() override;

    // The controller the ad libraries present from (not owned).
    void setMainViewController(ui::ViewController* controller) { mainViewController = controller; }

    // True when a line of /etc/hosts names the AdMob ad host or the maker's ad server host.
    static bool isAdBlockingEnabled();
    // At exit: makes the ad libraries' files writable and gives /var/mobile/Documents back to mobile.
    static void MobclixEndApplication();

    // True when a Wi-Fi ("en…") or cellular ("pdp_ip…") interface has an address. Under a device root other
    // than "/", host interfaces count only as the root's interface map names them.
    bool checkForValidIpAddress();

    // The order fetch's outcome (the body's first piece; or the failure).
    void connectionDidReceiveData(const std::string& bytes);
    void connectionDidFailWithError(const std::string& error);
    void parseDataToAdArrays(const std::string& text);

    void IncrementCurrentAdAndTryNext();
    void startAdmob();
    void startMillennial();
    void startMobclix();
    void startMyOwnAds();
    void RefreshAd();
    void AdTimerExpired();
    void millennialToAdmob();

    // The ad libraries' callbacks.
    void adViewDidFailToReceiveAdWithError(adnetworks::GADBannerView& view,
                                           const std::string& error) override;
    void adRequestSucceeded(adnetworks::MMAdView& view) override;
    void adRequestFailed(adnetworks::MMAdView& view) override;
    int adRefreshDuration() override { return static_cast<int>(MillennialInterval); }
    bool testMode() override { return false; }
    void adViewDidFinishLoad(adnetworks::MMABannerXLAdView& view) override;
    void adViewDidFailLoad(adnetworks::MMABannerXLAdView& view) override;
    // The house ad's web view.
    bool shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                    ui::WebNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void didFailLoadWithError(ui::WebView& webView, const std::string& error) override;

    void touchesEnded() override;
    // The snapshot's "label": what the banner shows, in words.
    void describe(nlohmann::json& out) const override;

    // State, for the application and its tests.
    const std::array<int, 5>& adsArray() const { return AdsArray; }
    int currentAd() const { return CurrentAd; }
    int adSet() const { return AdSet; }
    float admobInterval() const { return AdmobInterval; }
    float millennialInterval() const { return MillennialInterval; }
    float mobclixAdInterval() const { return MobclixAdInterval; }
    float otherAdInterval() const { return OtherAdInterval; }
    bool isMixMode() const { return adMix; }
    bool isMillennialRefreshing() const { return millennialRefreshing; }
    bool adTimerStopped() const { return adTimerShouldStop; }
    bool isFetchingOrder() const { return connection != nullptr; }
    bool hasRefreshPending() const { return AdTimer != 0; }
    adnetworks::GADBannerView* adMobView() const { return adMobAd.get(); }
    adnetworks::MMAdView* millennialView() const { return millennialAdView.get(); }
    adnetworks::MMABannerXLAdView* mobclixView() const { return adMcView.get(); }
    ui::WebView* houseAdView() const { return AdView.get(); }

  private:
    explicit AltAds(ui::Rect frame) : ui::View(frame) {}
    void fetchOrder();
    void startSource(int code, bool firstOfFetchedOrder);
    void scheduleMillennialToAdmob();
    void cancelTimer(foundation::RunLoop::Id& timer);
    bool isMakerServerAddress(const std::string& url) const;

    ui::Window* window_ = nullptr;                     // `window`, named apart from View::window(); not owned
    ui::ViewController* mainViewController = nullptr;  // not owned
    std::array<int, 5> AdsArray{4, 0, 1, 0, 0};
    int CurrentAd = 0;
    int AdSet = 0;
    float AdmobInterval = kDefaultInterval;
    float MillennialInterval = kDefaultInterval;
    float MobclixAdInterval = kDefaultInterval;
    float OtherAdInterval = kDefaultInterval;
    foundation::RunLoop::Id AdTimer = 0;
    foundation::RunLoop::Id millennialTimer = 0;  // the pending hand-back to AdMob in mix mode
    bool adTimerShouldStop = false;
    std::shared_ptr<ui::WebView> AdView;
    bool loadAdInFrame = false;
    std::shared_ptr<adnetworks::GADBannerView> adMobAd;
    std::shared_ptr<adnetworks::MMABannerXLAdView> adMcView;
    std::shared_ptr<adnetworks::MMAdView> millennialAdView;
    bool millennialRefreshing = false;
    bool adMix = false;
    std::shared_ptr<foundation::UrlRequest> connection;
    bool orderReceived = false;
};

}  // namespace togglepane
