/*
 * Millennial view built on AdBanner. Making the view starts a request. scheduleRefresh asks the
 * delegate for the interval each time and arms one timer; its firing calls requestNow, and the
 * completion of that request calls scheduleRefresh again. refreshing_ gates the loop: disabling
 * clears the flag and cancels the timer. Enabling arms a timer only when none is pending and no
 * request is running, because a running request schedules the next one when it completes.
 */
#include "mm_ad_view.h"

#include "config.h"

namespace adnetworks {

std::shared_ptr<MMAdView> MMAdView::adWithFrameTypeApidDelegate(ui::Rect frame, int type, std::string apid,
                                                                MMAdDelegate* delegate) {
    auto view = make(frame, type, std::move(apid), delegate);
    // refreshing_ is still false here, so this first request schedules nothing until
    // enableAdRefresh is called.
    view->requestNow();
    return view;
}

MMAdView::~MMAdView() {
    cancelRefresh();
}

void MMAdView::enableAdRefresh() {
    refreshing_ = true;
    // While a request runs, its completion schedules the next one; arming a timer now as well
    // would start a second loop.
    if (!refreshTimer_ && !isRequesting()) scheduleRefresh();
}

void MMAdView::disableAdRefresh() {
    refreshing_ = false;
    cancelRefresh();
}

void MMAdView::cancelRefresh() {
    if (refreshTimer_) foundation::RunLoop::main().cancelTimer(refreshTimer_);
    refreshTimer_ = 0;
}

void MMAdView::scheduleRefresh() {
    cancelRefresh();
    // With no delegate the interval is 0, so there is no refresh; a duration of 30 arms a timer
    // for 30 seconds.
    const int seconds = delegate_ ? delegate_->adRefreshDuration() : 0;
    if (!refreshing_ || seconds <= 0) return;
    std::weak_ptr<View> weak = weak_from_this();
    refreshTimer_ = foundation::RunLoop::main().addTimer(seconds, [weak] {
        auto view = std::static_pointer_cast<MMAdView>(weak.lock());
        if (!view) return;
        // Zeroed before requesting, so enableAdRefresh sees no pending timer.
        view->refreshTimer_ = 0;
        view->requestNow();
    });
}

void MMAdView::requestNow() {
    const bool test = delegate_ && delegate_->testMode();
    std::vector<std::pair<std::string, std::string>> fields = {{"apid", apid_},
                                                               {"type", std::to_string(type_)}};
    // With apid "x", type 2 and test mode the query is "?apid=x&type=2&test=1".
    if (test) fields.push_back({"test", "1"});
    std::weak_ptr<View> weak = weak_from_this();
    requestAd(adRequestUrl(togglepane::config::current().millennialAdServer, kAdPath, fields),
              [weak](bool gotAd, const std::string&) {
                  auto view = std::static_pointer_cast<MMAdView>(weak.lock());
                  if (!view) return;
                  // The next ad is asked for whatever this one's outcome, as long as refresh stays on.
                  view->scheduleRefresh();
                  if (!view->delegate_) return;
                  if (gotAd)
                      view->delegate_->adRequestSucceeded(*view);
                  else
                      view->delegate_->adRequestFailed(*view);
              });
}

}  // namespace adnetworks
