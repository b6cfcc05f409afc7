// The Millennial Media library, as far as the banner uses it: a view that asks the Millennial ad server for
// an ad as soon as it is made and, while refresh is on, again every adRefreshDuration seconds (asked of the
// delegate each time). It reports every request's outcome to its delegate.
#pragma once
#include <memory>
#include <string>

#include "adnetworks/ad_banner.h"
#include "foundation/runloop.h"

namespace adnetworks {

class MMAdView;

class MMAdDelegate {
  public:
    virtual ~MMAdDelegate() = default;
    virtual void adRequestSucceeded(MMAdView& /*view*/) {}
    virtual void adRequestFailed(MMAdView& /*view*/) {}
    // Seconds between ads while refresh is on; 0 or less means no refresh.
    virtual int adRefreshDuration() { return 60; }
    virtual bool testMode() { return false; }
};

class MMAdView : public AdBanner {
    UI_OBJECT(MMAdView)

  public:
    static constexpr const char* kAdPath = "/mm/getad";

    // adWithFrame:type:apid:delegate: makes the view and starts its first request.
    static std::shared_ptr<MMAdView> adWithFrameTypeApidDelegate(ui::Rect frame, int type, std::string apid,
                                                                 MMAdDelegate* delegate);
    ~MMAdView() override;

    void enableAdRefresh();
    void disableAdRefresh();
    bool isRefreshing() const { return refreshing_; }
    void setDelegate(MMAdDelegate* delegate) { delegate_ = delegate; }  // not owned
    int adType() const { return type_; }
    const std::string& apid() const { return apid_; }

  private:
    MMAdView(ui::Rect frame, int type, std::string apid, MMAdDelegate* delegate)
        : AdBanner(frame), type_(type), apid_(std::move(apid)), delegate_(delegate) {}
    void requestNow();
    void scheduleRefresh();
    void cancelRefresh();

    int type_;
    std::string apid_;
    MMAdDelegate* delegate_;
    bool refreshing_ = false;
    foundation::RunLoop::Id refreshTimer_ = 0;
};

}  // namespace adnetworks
