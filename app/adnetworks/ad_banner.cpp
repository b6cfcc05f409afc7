/*
 * Shared base of the three ad views: it builds ad request addresses, fetches one ad page at a time
 * over the platform's URL loading, and shows the page in a web view child that is created with the
 * first ad. requestAd replaces any running request and collects the body in pieces. It hands the
 * finished request object to a later run-loop pass before calling `done`. Every callback reaches
 * the banner only through a weak reference, so a destroyed banner gets no calls. Taps on links
 * inside a shown ad go to the application to open.
 */
#include "ad_banner.h"

#include <cctype>

#include "config.h"
#include "foundation/runloop.h"
#include "foundation/url.h"

namespace adnetworks {
namespace {

// Keeps letters, digits and - _ . ~ as they are and writes every other byte as % plus two
// uppercase hex digits. For example, a space (0x20) gives hex[2] and hex[0], so "%20". Reading
// bytes as unsigned char keeps c >> 4 within 0..15 for bytes above 127.
std::string percentEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string adRequestUrl(const std::string& server, const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string url = server;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += path;
    // The first field follows '?' and every later one follows '&'; with no fields the address has
    // no query. {{"unit","a b"}} gives "...?unit=a%20b".
    char separator = '?';
    for (const auto& [name, value] : fields) {
        url += separator + percentEncoded(name) + "=" + percentEncoded(value);
        separator = '&';
    }
    return url;
}

AdBanner::~AdBanner() {
    cancelRequest();
    // content_ is shared, so the web view can outlive the banner; clearing its delegate keeps it
    // from calling this object afterwards.
    if (content_) content_->setDelegate(nullptr);
}

std::string AdBanner::adContent() const {
    return content_ ? content_->content() : std::string();
}

void AdBanner::cancelRequest() {
    if (request_) request_->cancel();
    // isRequesting reads request_, so it turns false here.
    request_.reset();
}

void AdBanner::requestAd(const std::string& url,
                         std::function<void(bool gotAd, const std::string& why)> done) {
    // Only one request runs at a time.
    cancelRequest();
    std::weak_ptr<View> weak = weak_from_this();
    // Yields null once the banner is destroyed; every callback checks it before touching the view.
    auto self = [weak] { return std::static_pointer_cast<AdBanner>(weak.lock()); };
    if (!togglepane::config::mayContact(url)) {
        // Answered like a server without an ad, but never synchronously: callers expect the answer later.
        foundation::RunLoop::main().post([self, done] {
            if (self()) done(false, "this device root may not reach the ad server");
        });
        return;
    }
    // Shared by onData and onFinish; pieces are appended in arrival order.
    auto body = std::make_shared<std::string>();
    foundation::UrlCallbacks callbacks;
    callbacks.onData = [body](const std::string& bytes) { *body += bytes; };
    callbacks.onFinish = [self, body, url, done](int status) {
        auto view = self();
        if (!view) return;
        // The request object is on the call stack: release it on a later pass.
        foundation::RunLoop::main().post([request = std::move(view->request_)] {});
        // 204 or an empty body reads "no ad", and so does a 404 with an empty body. A 500 with a
        // body reads "ad server answered 500".
        if (status < 200 || status > 299 || status == 204 || body->empty())
            return done(false, status == 204 || body->empty()
                                   ? "no ad"
                                   : "ad server answered " + std::to_string(status));
        // The ad is shown before `done`, so the caller already sees the new page.
        view->show(std::move(*body), url);
        done(true, "");
    };
    callbacks.onFail = [self, done](const std::string& error) {
        auto view = self();
        if (!view) return;
        foundation::RunLoop::main().post([request = std::move(view->request_)] {});
        done(false, error);
    };
    request_ = foundation::UrlRequest::start(url, std::move(callbacks), 15);
}

void AdBanner::show(std::string html, const std::string& url) {
    // The web view is made and added once, sized to the banner; each later ad reloads the same
    // view, and hasAd stays true from then on.
    if (!content_) {
        content_ = ui::WebView::create(bounds());
        content_->setDelegate(this);
        content_->setScalesPageToFit(true);
        addSubview(content_);
    }
    content_->loadHTMLString(std::move(html), url);
    ++adsShown_;
}

bool AdBanner::shouldStartLoadWithRequest(ui::WebView&, const std::string& url, ui::WebNavigationType type) {
    // Only link taps are intercepted; loading the ad's own HTML and other navigations go ahead.
    if (type != ui::WebNavigationType::LinkClicked) return true;
    // A tapped ad takes the user to the advertiser, outside the application; the banner keeps its ad. An
    // address nothing opens leaves the user where they were, which shows for itself.
    foundation::ignore(ui::Application::shared().openURL(url));
    return false;
}

}  // namespace adnetworks
