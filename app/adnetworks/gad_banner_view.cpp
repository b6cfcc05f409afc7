/*
 * AdMob view built on AdBanner. load asks the configured AdMob server for an ad for the ad unit.
 * After each ad received it arms a one-shot run-loop timer that calls load again, which makes a
 * refresh chain. load and the destructor cancel any pending timer, so at most one refresh is ever
 * waiting.
 */
#include "gad_banner_view.h"

#include "config.h"

namespace adnetworks {

std::shared_ptr<GADBannerView> GADBannerView::create(ui::Rect frame) {
    return make(frame);
}

GADBannerView::~GADBannerView() {
    cancelRefresh();
}

void GADBannerView::cancelRefresh() {
    if (refreshTimer_) foundation::RunLoop::main().cancelTimer(refreshTimer_);
    refreshTimer_ = 0;
}

void GADBannerView::loadRequest(const GADRequest&) {
    load();
}

void GADBannerView::load() {
    cancelRefresh();
    const std::string url =
        adRequestUrl(togglepane::config::current().adMobAdServer, kAdPath, {{"unit", adUnitID_}});
    std::weak_ptr<View> weak = weak_from_this();
    requestAd(url, [weak](bool gotAd, const std::string& why) {
        auto view = std::static_pointer_cast<GADBannerView>(weak.lock());
        if (!view) return;
        if (!gotAd) {
            // No refresh after a miss: the delegate decides what comes next.
            if (view->delegate_) view->delegate_->adViewDidFailToReceiveAdWithError(*view, why);
            return;
        }
        // A refresh interval of 0 or less ends the chain after this ad.
        if (view->refreshSeconds_ > 0) {
            view->refreshTimer_ = foundation::RunLoop::main().addTimer(view->refreshSeconds_, [weak] {
                auto again = std::static_pointer_cast<GADBannerView>(weak.lock());
                if (!again) return;
                // Zeroed first, so the cancelRefresh inside load does not try to cancel the timer
                // that has just fired.
                again->refreshTimer_ = 0;
                again->load();
            });
        }
        if (view->delegate_) view->delegate_->adViewDidReceiveAd(*view);
    });
}

}  // namespace adnetworks
