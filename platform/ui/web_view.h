// A web view: loads a file URL ("file:///Applications/Settings.app/Help.html", a device path) or an HTTP
// URL itself, and keeps the loaded HTML for the front end to draw. Links followed inside the view come back
// as the front end's "link" event and go through the delegate like any other load.
#pragma once
#include <memory>
#include <string>

#include "foundation/result.h"
#include "object.h"
#include "view.h"

namespace foundation {
class UrlRequest;
}

namespace ui {

class WebView;

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    // False refuses the load; the view keeps what it shows.
    virtual bool shouldStartLoadWithRequest(WebView& /*webView*/, const std::string& /*url*/,
                                            WebNavigationType /*type*/) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& /*webView*/) {}
    virtual void webViewDidFinishLoad(WebView& /*webView*/) {}
    virtual void didFailLoadWithError(WebView& /*webView*/, const std::string& /*error*/) {}
};

class WebView : public View {
    UI_OBJECT(WebView)

  public:
    static std::shared_ptr<WebView> create(Rect frame = {});
    ~WebView() override;

    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }  // non-owning
    WebViewDelegate* delegate() const { return delegate_; }

    // Asks the delegate (navigation type Other), then loads asynchronously; results arrive on the main run
    // loop. A load started while another runs replaces it.
    void loadRequest(const std::string& url);
    void loadHTMLString(std::string html, std::string baseUrl = {});
    void stopLoading();
    bool isLoading() const { return request_ != nullptr; }

    // The address of the page shown (or being loaded) and its HTML; content is empty until a load finished.
    const std::string& url() const { return url_; }
    const std::string& content() const { return content_; }
    bool hasContent() const { return hasContent_; }

    bool scalesPageToFit() const { return scalesToFit_; }
    void setScalesPageToFit(bool scales);
    void setUserInteractionEnabled(bool enabled) { interactive_ = enabled; }

    // A link the user followed inside the view: asks the delegate (LinkClicked), then loads it. Refused
    // (code Refused) when the view takes no touches; a link the delegate declines is no refusal.
    foundation::Result<void> userFollowLink(const std::string& url);

    std::string_view kind() const override { return "web"; }
    void describe(nlohmann::json& out) const override;

  protected:
    using View::View;

  private:
    void start(const std::string& url);
    WebViewDelegate* delegate_ = nullptr;
    std::shared_ptr<foundation::UrlRequest> request_;
    std::string url_;
    std::string content_;
    std::string pending_;
    bool hasContent_ = false;
    bool scalesToFit_ = false;
    bool interactive_ = true;
};

}  // namespace ui
