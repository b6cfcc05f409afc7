// The Mobclix library, as far as the banner uses it: a 320 x 50 view that loads one ad from the Mobclix ad
// server each time it is asked (getAd) and tells its delegate whether one came; and the library's clean-up at
// the end of the application, which keeps its count of ads shown in /var/mobile/Documents/mobclix.db.
#pragma once
#include <memory>
#include <string>

#include "adnetworks/ad_banner.h"

namespace adnetworks {

class MMABannerXLAdView;

class MobclixAdViewDelegate {
  public:
    virtual ~MobclixAdViewDelegate() = default;
    virtual void adViewDidFinishLoad(MMABannerXLAdView& /*view*/) {}
    virtual void adViewDidFailLoad(MMABannerXLAdView& /*view*/) {}
};

class MMABannerXLAdView : public AdBanner {
    UI_OBJECT(MMABannerXLAdView)

  public:
    static constexpr const char* kAdPath = "/mobclix/ad";

    // initWithFrame:
    static std::shared_ptr<MMABannerXLAdView> create(ui::Rect frame);

    void setAdCode(std::string adCode) { adCode_ = std::move(adCode); }
    const std::string& adCode() const { return adCode_; }
    void setDelegate(MobclixAdViewDelegate* delegate) { delegate_ = delegate; }  // not owned
    // Loads one ad; a request still running is replaced.
    void getAd();

  private:
    explicit MMABannerXLAdView(ui::Rect frame) : AdBanner(frame) {}
    std::string adCode_;
    MobclixAdViewDelegate* delegate_ = nullptr;
};

class Mobclix {
  public:
    static constexpr const char* kDatabasePath = "/var/mobile/Documents/mobclix.db";
    // Writes the library's records (the number of ads shown in this run) to its database file.
    static void endApplication();
    static int adsShownThisRun();

  private:
    friend class MMABannerXLAdView;
    static int& shownCounter();
};

}  // namespace adnetworks
