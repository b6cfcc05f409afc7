#include "alt_ads.h"

#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/banner_description.h"
#include "ads/network_interfaces.h"
#include "config.h"
#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/shell.h"
#include "foundation/url.h"
#include "hosts/hosts_file.h"

namespace togglepane {
namespace {

// The ad libraries write here as whatever user the application runs as; everything must stay writable.
void prepareAdFolders() {
    namespace files = foundation::files;
    const std::string caches = "/var/mobile/Library/Caches/";
    const std::string adsCache = caches + config::kAdMobAdsCacheDirectory;
    // Results are ignored on purpose: a folder that cannot be made only costs the ad its cache.
    foundation::ignore(files::mkdir("/var/mobile/Documents", 0777));
    foundation::ignore(files::mkdir("/var/mobile/Documents/admob", 0777));
    // mkdir alone is narrowed by the umask.
    foundation::ignore(files::chmod("/var/mobile/Documents/admob", 0777));
    foundation::ignore(files::chmod("/var/mobile/Documents", 0777));
    foundation::ignore(files::chmod("/var/mobile/Documents/mobclix.db", 0777));
    foundation::ignore(files::mkdir(caches + config::kAdMobCacheDirectory, 0777));
    foundation::ignore(files::mkdir(adsCache, 0777));
    foundation::ignore(files::chmod(caches + config::kAdMobCacheDirectory, 0777));
    foundation::ignore(files::chmod(adsCache, 0777));
    foundation::ignore(files::chmod(adsCache + "/" + config::kAdMobAdsCacheSubdirectory, 0777));
}

std::string format(const char* pattern, auto... values) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool onOldSystem() {
    return startsWith(foundation::Device::shared().systemVersion(), "2.");
}

// An interval under a second would refresh without pause; it waits the default instead.
double refreshDelay(float interval) {
    return interval >= 1.0f ? interval : AltAds::kDefaultInterval;
}

}  // namespace

bool orderTextIsWellFormed(const std::string& text) {
    return text.size() > 11 && text[1] == ':' && text[4] == ',' && text[6] == ':' && text[9] == ',' &&
           text[11] == ':';
}

AdOrder parseOrderText(const std::string& text) {
    AdOrder order;
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 5;
        order.codes[i] = at < text.size() ? text[at] - '0' : 0;
        const std::string digits = at + 2 < text.size() ? text.substr(at + 2, 2) : std::string();
        order.intervals[i] = static_cast<float>(std::atoi(digits.c_str()));
    }
    return order;
}

std::shared_ptr<AltAds> AltAds::create(ui::Rect frame, ui::Window& window) {
    prepareAdFolders();
    auto banner = make(frame);
    banner->millennialRefreshing = false;
    banner->window_ = &window;
    foundation::log("Making spacerview\n");
    auto spacer = ui::View::create({0, 0, 320, 55});
    spacer->setBackgroundColor(ui::Color::black());
    banner->addSubview(spacer);
    foundation::log("Spacerview released\n");
    if (banner->checkForValidIpAddress()) banner->fetchOrder();
    window.addSubview(banner);
    return banner;
}

AltAds::~AltAds() {
    cancelTimer(AdTimer);
    cancelTimer(millennialTimer);
    if (connection) connection->cancel();
    // The views may outlive the banner for a moment (a pending callback holds them): none may call back.
    if (AdView) AdView->setDelegate(nullptr);
    if (adMobAd) adMobAd->setDelegate(nullptr);
    if (adMcView) adMcView->setDelegate(nullptr);
    if (millennialAdView) millennialAdView->setDelegate(nullptr);
    for (const auto& view : subviews()) {
        if (auto* web = dynamic_cast<ui::WebView*>(view.get())) web->setDelegate(nullptr);
        if (auto* gad = dynamic_cast<adnetworks::GADBannerView*>(view.get())) gad->setDelegate(nullptr);
        if (auto* mm = dynamic_cast<adnetworks::MMAdView*>(view.get())) mm->setDelegate(nullptr);
        if (auto* mc = dynamic_cast<adnetworks::MMABannerXLAdView*>(view.get())) mc->setDelegate(nullptr);
    }
    AdView.reset();
    adMobAd.reset();
    window_ = nullptr;
    adnetworks::Mobclix::endApplication();
}

bool AltAds::isAdBlockingEnabled() {
    return hosts::fileNamesAny(hosts::kHostsPath, config::blockCheckHosts());
}

void AltAds::MobclixEndApplication() {
    // Best effort at exit: a mode that cannot be set is set again at the next start.
    foundation::ignore(foundation::files::chmod("/var/mobile/Documents", 0777));
    foundation::ignore(foundation::files::chmod("/var/mobile/Documents/mobclix.db", 0777));
    // Its exit status is of no interest: a failed ownership repair is retried at the next exit.
    (void)foundation::shell::run(foundation::shell::Command::chownToMobile("/var/mobile/Documents"), 0);
}

bool AltAds::checkForValidIpAddress() {
    auto addresses = network::deviceInterfaceAddresses();
    if (!addresses) return false;
    for (const auto& entry : *addresses) {
        if (startsWith(entry.name, "en")) {
            foundation::log("************** wip is " + entry.address);
            return true;
        }
        if (startsWith(entry.name, "pdp_ip")) {
            foundation::log("************** eip is " + entry.address);
            return true;
        }
    }
    return false;
}

void AltAds::fetchOrder() {
    const std::string url = config::current().makerServer + config::kAdOrderPath;
    if (!config::mayContact(url)) {
        foundation::log("Togglepane: no maker's server for this device root; no ads");
        return;
    }
    // The first piece of the body is the order: it is acted on as it arrives and the transfer cancelled, so
    // a server that stalls or keeps sending after it delays nothing. The head comes before it, so an error
    // page is known for a failed fetch, not taken for an order.
    auto status = std::make_shared<int>(0);
    std::weak_ptr<View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<AltAds>(weak.lock()); };
    foundation::UrlCallbacks callbacks;
    callbacks.onResponse = [status](int code) { *status = code; };
    callbacks.onData = [self, status](const std::string& bytes) {
        auto banner = self();
        if (!banner) return;
        if (*status != 0 && (*status < 200 || *status > 299))
            return banner->connectionDidFailWithError("the maker's server answered " +
                                                      std::to_string(*status));
        banner->connectionDidReceiveData(bytes);
    };
    callbacks.onFinish = [self](int code) {
        auto banner = self();
        if (!banner || banner->orderReceived) return;
        if (code < 200 || code > 299)
            return banner->connectionDidFailWithError("the maker's server answered " + std::to_string(code));
        // An empty body: no piece of data, so no source is started.
        foundation::RunLoop::main().post([request = std::move(banner->connection)] {});
    };
    callbacks.onFail = [self](const std::string& error) {
        if (auto banner = self()) banner->connectionDidFailWithError(error);
    };
    connection = foundation::UrlRequest::start(url, std::move(callbacks));
}

void AltAds::connectionDidReceiveData(const std::string& bytes) {
    if (orderReceived) return;
    orderReceived = true;
    char buffer[32] = {};
    std::memcpy(buffer, bytes.data(), std::min<std::size_t>(bytes.size(), 31));
    if (connection) {
        connection->cancel();
        // This may run inside the request's own callback: release it on a later pass.
        foundation::RunLoop::main().post([request = std::move(connection)] {});
    }
    const std::string text(buffer);  // ends at the first zero byte
    AdsArray[0] = 4;
    AdsArray[1] = 0;
    AdsArray[2] = 1;
    AdmobInterval = MillennialInterval = MobclixAdInterval = OtherAdInterval = kDefaultInterval;
    CurrentAd = 0;
    if (text.size() > 12) {
        if (orderTextIsWellFormed(text))
            parseDataToAdArrays(text);
        else
            foundation::log("Data was corrupted, using default\n");
    }
    foundation::log(format("Order is %d, %d, %d\n", AdsArray[0], AdsArray[1], AdsArray[2]));
    if (onOldSystem()) AdsArray[0] = AdsArray[1] = AdsArray[2] = kMobclix;
    startSource(AdsArray[0], true);
}

void AltAds::parseDataToAdArrays(const std::string& text) {
    const AdOrder order = parseOrderText(text);
    for (int i = 0; i < 3; ++i) {
        AdsArray[i] = order.codes[i];
        switch (order.codes[i]) {
            case kAdMob:
                AdmobInterval = order.intervals[i];
                break;
            case kMillennial:
                MillennialInterval = order.intervals[i];
                break;
            case kMobclix:
                MobclixAdInterval = order.intervals[i];
                break;
            default:
                OtherAdInterval = order.intervals[i];
                break;
        }
    }
    foundation::log(format("Ads: Order: %d,%d,%d times: admob: %f, millennial: %f, mobclix: %f", AdsArray[0],
                           AdsArray[1], AdsArray[2], static_cast<double>(AdmobInterval),
                           static_cast<double>(MillennialInterval), static_cast<double>(MobclixAdInterval)));
}

void AltAds::connectionDidFailWithError(const std::string& error) {
    if (orderReceived) return;
    orderReceived = true;
    if (connection) {
        connection->cancel();
        foundation::RunLoop::main().post([request = std::move(connection)] {});
    }
    foundation::log("Togglepane: ad order fetch failed: " + error);
    AdsArray[0] = kMobclix;
    AdsArray[1] = kAdMob;
    AdsArray[2] = kMillennial;
    CurrentAd = 0;
    foundation::log(format("Order is %d, %d, %d\n", AdsArray[0], AdsArray[1], AdsArray[2]));
    if (onOldSystem()) {
        AdsArray[0] = kAdMob;
        AdsArray[1] = kMobclix;
        AdsArray[2] = kHouseAd;
    }
    startSource(AdsArray[0], false);
}

void AltAds::startSource(int code, bool firstOfFetchedOrder) {
    switch (code) {
        case kAdMob:
            return startAdmob();
        case kMillennial:
            return startMillennial();
        case kMobclix:
            return startMobclix();
        case kAdMobMix:
            if (firstOfFetchedOrder) {
                adMix = true;
                return startAdmob();
            }
            return startMyOwnAds();
        default:
            // 6 names a source this banner does not have; like every other code, the house ad stands in.
            return startMyOwnAds();
    }
}

void AltAds::IncrementCurrentAdAndTryNext() {
    foundation::log(format("Ad failed to load, trying next, current index is %d\n", CurrentAd));
    ++CurrentAd;
    // Every source of the order has been tried: no further one is started. The refresh loop goes on at its
    // interval (only an AdMob failure stops it), so a Mobclix or house ad that turns up later still shows.
    if (CurrentAd > 2) return;
    switch (AdsArray[CurrentAd]) {
        case kAdMob:
            foundation::log("Trying admob now\n");
            return startAdmob();
        case kMobclix:
            foundation::log("Trying mobclix now\n");
            return startMobclix();
        case kMillennial:
            foundation::log("Trying millennial now\n");
            return startMillennial();
        default:
            foundation::log("Creating my own now\n");
            return startMyOwnAds();
    }
}

void AltAds::startAdmob() {
    foundation::log("Start admob");
    AdSet = kAdMob;
    if (adMobAd) {
        adMobAd->setDelegate(nullptr);
        adMobAd->removeFromSuperview();
        adMobAd.reset();
    }
    adMobAd = adnetworks::GADBannerView::create({0, 5, 320, 50});
    adMobAd->setAdUnitID(kAdMobAdUnitID);
    adMobAd->setRootViewController(mainViewController);
    addSubview(adMobAd);
    adMobAd->setDelegate(this);
    adMobAd->loadRequest(adnetworks::GADRequest::request());
}

void AltAds::startMobclix() {
    AdSet = kMobclix;
    if (adMcView) {
        // A Mobclix view that failed is of no more use; the new one takes its place once it has an ad.
        adMcView->setDelegate(nullptr);
        adMcView->removeFromSuperview();
    }
    adMcView = adnetworks::MMABannerXLAdView::create({0, 5, 320, 50});
    adMcView->setAdCode(kMobclixAdCode);
    adMcView->setDelegate(this);
    RefreshAd();
}

void AltAds::startMillennial() {
    foundation::log("Starting millennial");
    AdSet = kMillennial;
    if (millennialAdView) {
        millennialAdView->setDelegate(nullptr);
        millennialAdView->disableAdRefresh();
        millennialAdView->removeFromSuperview();
    }
    millennialAdView = adnetworks::MMAdView::adWithFrameTypeApidDelegate({0, 0, 320, 53}, kMillennialAdType,
                                                                         kMillennialApid, this);
    if (adMix) {
        millennialRefreshing = false;
        scheduleMillennialToAdmob();
    } else {
        millennialAdView->enableAdRefresh();
        millennialRefreshing = true;
    }
}

void AltAds::startMyOwnAds() {
    foundation::log("Starting myOwn\n");
    if (AdView) {
        AdView->setDelegate(nullptr);
        AdView->stopLoading();
        AdView->removeFromSuperview();
    }
    AdView = ui::WebView::create({0, 0, 320, 55});
    AdView->setDelegate(this);
    AdSet = kHouseAd;
    RefreshAd();
}

void AltAds::RefreshAd() {
    double interval = 60;
    if (AdSet == kHouseAd) {
        if (AdView && !AdView->isLoading()) {
            loadAdInFrame = true;
            AdView->loadRequest(config::current().makerServer + config::kHouseAdPath);
        }
        interval = refreshDelay(OtherAdInterval);
    } else if (AdSet == kMobclix) {
        if (adMcView) adMcView->getAd();
        interval = refreshDelay(MobclixAdInterval);
    }
    adTimerShouldStop = false;
    // One refresh loop at a time: a new start replaces the pending firing rather than adding a second loop.
    cancelTimer(AdTimer);
    std::weak_ptr<View> weak = weak_from_this();
    AdTimer = foundation::RunLoop::main().addTimer(interval, [weak] {
        if (auto banner = std::static_pointer_cast<AltAds>(weak.lock())) {
            banner->AdTimer = 0;
            banner->AdTimerExpired();
        }
    });
}

void AltAds::AdTimerExpired() {
    if (adTimerShouldStop) return;
    RefreshAd();
}

void AltAds::scheduleMillennialToAdmob() {
    cancelTimer(millennialTimer);
    std::weak_ptr<View> weak = weak_from_this();
    millennialTimer = foundation::RunLoop::main().addTimer(MillennialInterval, [weak] {
        if (auto banner = std::static_pointer_cast<AltAds>(weak.lock())) {
            banner->millennialTimer = 0;
            banner->millennialToAdmob();
        }
    });
}

void AltAds::millennialToAdmob() {
    cancelTimer(millennialTimer);
    if (millennialAdView) {
        if (millennialRefreshing) {
            millennialRefreshing = false;
            millennialAdView->disableAdRefresh();
        }
        millennialAdView->setDelegate(nullptr);
        millennialAdView->removeFromSuperview();
        millennialAdView.reset();
    }
    startAdmob();
}

void AltAds::adViewDidFailToReceiveAdWithError(adnetworks::GADBannerView& view, const std::string&) {
    if (&view != adMobAd.get()) return;  // a view the banner already gave up
    foundation::log("Admob failed to receive ad");
    // The view stays where it is until a later one covers it; the banner only lets go of it.
    adMobAd->setDelegate(nullptr);
    adMobAd.reset();
    adTimerShouldStop = true;
    IncrementCurrentAdAndTryNext();
}

void AltAds::adRequestSucceeded(adnetworks::MMAdView& view) {
    if (&view != millennialAdView.get()) return;
    addSubview(millennialAdView);
    if (adMix) {
        if (millennialRefreshing) millennialAdView->disableAdRefresh();
        scheduleMillennialToAdmob();
    }
}

void AltAds::adRequestFailed(adnetworks::MMAdView& view) {
    if (&view != millennialAdView.get()) return;
    foundation::log("MM failed to receive ad");
    auto failed = std::move(millennialAdView);
    failed->disableAdRefresh();
    failed->setDelegate(nullptr);
    millennialRefreshing = false;
    cancelTimer(millennialTimer);
    IncrementCurrentAdAndTryNext();
}

void AltAds::adViewDidFinishLoad(adnetworks::MMABannerXLAdView& view) {
    if (&view != adMcView.get()) return;
    // Added once; a later ad of the same view only changes what it shows.
    if (adMcView->superview() != this) addSubview(adMcView);
}

void AltAds::adViewDidFailLoad(adnetworks::MMABannerXLAdView& view) {
    if (&view != adMcView.get()) return;
    IncrementCurrentAdAndTryNext();
}

bool AltAds::isMakerServerAddress(const std::string& url) const {
    const std::string& server = config::current().makerServer;
    if (url.compare(0, server.size(), server) != 0) return false;
    // "http://maker.example.evil.org" begins with "http://maker.example" too: the host must end there.
    return url.size() == server.size() || url[server.size()] == '/' || url[server.size()] == '?' ||
           url[server.size()] == '#';
}

bool AltAds::shouldStartLoadWithRequest(ui::WebView&, const std::string& url, ui::WebNavigationType) {
    if (loadAdInFrame || url.empty()) return true;
    if (isMakerServerAddress(url)) return true;
    if (startsWith(url, "about")) return false;
    (void)ui::Application::shared().openURL(url);
    return false;
}

void AltAds::webViewDidFinishLoad(ui::WebView& webView) {
    if (&webView != AdView.get()) return;
    loadAdInFrame = false;
    foundation::log("AltAds received an ad\n");
    if (AdView->superview() != this) addSubview(AdView);
}

void AltAds::didFailLoadWithError(ui::WebView& webView, const std::string&) {
    if (&webView != AdView.get()) return;
    loadAdInFrame = false;
    foundation::log("AltAds did fail to fetch ad\n");
}

void AltAds::describe(nlohmann::json& out) const {
    View::describe(out);
    out["label"] = describeBanner(*this);
}

void AltAds::touchesEnded() {
    foundation::log("Clicked\n");
}

void AltAds::cancelTimer(foundation::RunLoop::Id& timer) {
    if (timer) foundation::RunLoop::main().cancelTimer(timer);
    timer = 0;
}

}  // namespace togglepane
