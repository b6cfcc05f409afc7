// The AdMob library, as far as the banner uses it: a 320 x 50 view that, once given a request, loads an ad
// from the AdMob ad server, shows it, and loads the next one by itself at its refresh interval. When the
// server has no ad it tells its delegate and waits for the next request.
#pragma once
#include <memory>
#include <string>

#include "adnetworks/ad_banner.h"
#include "foundation/runloop.h"

namespace adnetworks {

class GADBannerView;

// A plain ad request; targeting is not used.
struct GADRequest {
    static GADRequest request() { return {}; }
};

class GADBannerViewDelegate {
  public:
    virtual ~GADBannerViewDelegate() = default;
    virtual void adViewDidReceiveAd(GADBannerView& /*view*/) {}
    virtual void adViewDidFailToReceiveAdWithError(GADBannerView& /*view*/, const std::string& /*error*/) {}
};

class GADBannerView : public AdBanner {
    UI_OBJECT(GADBannerView)

  public:
    static constexpr double kDefaultRefreshSeconds = 60;
    static constexpr const char* kAdPath = "/admob/ad";

    // initWithFrame:
    static std::shared_ptr<GADBannerView> create(ui::Rect frame);
    ~GADBannerView() override;

    void setAdUnitID(std::string adUnitID) { adUnitID_ = std::move(adUnitID); }
    const std::string& adUnitID() const { return adUnitID_; }
    // The controller an ad would present from (not owned).
    void setRootViewController(ui::ViewController* controller) { rootViewController_ = controller; }
    ui::ViewController* rootViewController() const { return rootViewController_; }
    void setDelegate(GADBannerViewDelegate* delegate) { delegate_ = delegate; }  // not owned

    // Loads an ad now, and after each ad received the next one `refreshInterval` seconds later.
    void loadRequest(const GADRequest& request);
    void setRefreshInterval(double seconds) { refreshSeconds_ = seconds; }

  private:
    explicit GADBannerView(ui::Rect frame) : AdBanner(frame) {}
    void load();
    void cancelRefresh();

    std::string adUnitID_;
    ui::ViewController* rootViewController_ = nullptr;
    GADBannerViewDelegate* delegate_ = nullptr;
    double refreshSeconds_ = kDefaultRefreshSeconds;
    foundation::RunLoop::Id refreshTimer_ = 0;
};

}  // namespace adnetworks
