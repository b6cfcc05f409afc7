// What the three ad libraries share: a view that asks its ad server for one ad at a time over the platform's
// URL loading and shows the ad's page inside itself. Links in an ad open outside the application.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/ui.h"

namespace foundation {
class UrlRequest;
}

namespace adnetworks {

// The address of one ad request: `server` (scheme://host[:port]) + `path` + the query built from `fields`.
std::string adRequestUrl(const std::string& server, const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& fields);

class AdBanner : public ui::View, public ui::WebViewDelegate {
  public:
    ~AdBanner() override;

    // The page of the ad shown (empty before the first ad).
    bool hasAd() const { return content_ != nullptr; }
    std::string adContent() const;
    bool isRequesting() const { return request_ != nullptr; }
    int adsShown() const { return adsShown_; }

    bool shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                    ui::WebNavigationType type) override;

  protected:
    explicit AdBanner(ui::Rect frame) : ui::View(frame) {}
    // Asks `url` for an ad; a running request is replaced. On the main run loop, shows the ad and calls
    // `done(true)`, or keeps what it shows and calls `done(false)` with the reason when there is none: HTTP
    // 204, an empty body, an error status, a failed connection, or a server this root may not reach.
    // `done` is not called once the view is gone or the request was cancelled.
    void requestAd(const std::string& url, std::function<void(bool gotAd, const std::string& why)> done);
    void cancelRequest();

  private:
    void show(std::string html, const std::string& url);
    std::shared_ptr<ui::WebView> content_;
    std::shared_ptr<foundation::UrlRequest> request_;
    int adsShown_ = 0;
};

}  // namespace adnetworks
