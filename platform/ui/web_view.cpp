/*
 * Loads pages for a web view. loadRequest and userFollowLink ask the delegate first; start then
 * cancels any running request and opens a foundation::UrlRequest whose callbacks gather bytes in
 * pending_ and, on finish, move them into content_. loadHTMLString sets the content at once and
 * reports the finish on a later run-loop pass. The callbacks hold only a weak pointer, so results
 * arriving after the view is gone are ignored. describe writes the address, the content, the
 * scaling and whether a load runs.
 */
#include "web_view.h"

#include <cctype>

#include "foundation/runloop.h"
#include "foundation/url.h"
#include "internal.h"

namespace ui {

namespace {
bool hasScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(url[i])) && url[i] != '+' && url[i] != '-' &&
            url[i] != '.')
            return false;
    return true;
}

// A link relative to the page shown ("Changes.html", "/x.html") made absolute.
std::string resolve(const std::string& base, const std::string& link) {
    // An empty or absolute link, or an empty base, is returned unchanged.
    if (link.empty() || hasScheme(link) || base.empty()) return link;
    auto schemeEnd = base.find("://");
    // A base without "://", such as "about:blank", leaves the link as given.
    if (schemeEnd == std::string::npos) return link;
    auto pathStart = base.find('/', schemeEnd + 3);
    std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
    if (link[0] == '/') return origin + link;
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    return origin + path.substr(0, path.rfind('/') + 1) + link;
}
}  // namespace

std::shared_ptr<WebView> WebView::create(Rect frame) {
    return make(frame);
}

WebView::~WebView() {
    // A request still running is cancelled when the view goes.
    if (request_) request_->cancel();
}

void WebView::setScalesPageToFit(bool scales) {
    scalesToFit_ = scales;
    setNeedsDisplay();
}

void WebView::loadRequest(const std::string& url) {
    // The delegate may drop the last owner of the view during its answer; this keeps the view
    // alive through start.
    auto keep = shared_from_this();
    if (delegate_ && !delegate_->shouldStartLoadWithRequest(*this, url, WebNavigationType::Other)) return;
    start(url);
}

void WebView::start(const std::string& url) {
    // A load already running is replaced, not kept alongside the new one.
    stopLoading();
    url_ = url;
    // Partial bytes from the replaced load are dropped so they cannot prefix the new page.
    pending_.clear();
    setNeedsDisplay();
    // The callbacks hold a weak pointer so the request does not keep the view alive; self() yields
    // null once the view is gone.
    std::weak_ptr<View> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<WebView>(weak.lock()); };
    foundation::UrlCallbacks callbacks;
    callbacks.onData = [self](const std::string& bytes) {
        if (auto view = self()) view->pending_ += bytes;
    };
    callbacks.onFinish = [self](int) {
        auto view = self();
        if (!view) return;
        // The request object is still on the call stack: release it on a later pass.
        foundation::RunLoop::main().post([request = std::move(view->request_)] {});
        // Content is replaced only on finish, so the old page stays shown while a load runs.
        view->content_ = std::move(view->pending_);
        view->pending_.clear();
        view->hasContent_ = true;
        view->setNeedsDisplay();
        if (view->delegate_) view->delegate_->webViewDidFinishLoad(*view);
    };
    callbacks.onFail = [self](const std::string& error) {
        auto view = self();
        if (!view) return;
        foundation::RunLoop::main().post([request = std::move(view->request_)] {});
        // A failure drops only the partial bytes; content_ and hasContent_ keep the last finished
        // page.
        view->pending_.clear();
        view->setNeedsDisplay();
        if (view->delegate_) view->delegate_->didFailLoadWithError(*view, error);
    };
    request_ = foundation::UrlRequest::start(url, std::move(callbacks));
    // The delegate hears of the start after request_ is set, so isLoading() is already true inside
    // that callback.
    if (delegate_) delegate_->webViewDidStartLoad(*this);
}

void WebView::loadHTMLString(std::string html, std::string baseUrl) {
    stopLoading();
    // An empty base becomes "about:blank", against which resolve leaves links as given.
    url_ = baseUrl.empty() ? "about:blank" : std::move(baseUrl);
    content_ = std::move(html);
    hasContent_ = true;
    setNeedsDisplay();
    std::weak_ptr<View> weak = weak_from_this();
    // The finish is reported on a later pass, so the delegate hears it only after loadHTMLString
    // has returned.
    foundation::RunLoop::main().post([weak] {
        auto view = std::static_pointer_cast<WebView>(weak.lock());
        if (view && view->delegate_) view->delegate_->webViewDidFinishLoad(*view);
    });
}

void WebView::stopLoading() {
    if (!request_) return;
    request_->cancel();
    request_.reset();
}

foundation::Result<void> WebView::userFollowLink(const std::string& link) {
    // Disabled interaction is the only refusal; a declined link still returns success.
    if (!interactive_) return detail::refused("web view does not take touches");
    auto keep = shared_from_this();
    std::string url = resolve(url_, link);
    if (delegate_ && !delegate_->shouldStartLoadWithRequest(*this, url, WebNavigationType::LinkClicked))
        return {};
    start(url);
    return {};
}

void WebView::describe(nlohmann::json& out) const {
    out["url"] = url_;
    // Content is null rather than empty before any load finished, so a front end can tell no page
    // from an empty page.
    out["content"] = hasContent_ ? nlohmann::json(content_) : nlohmann::json(nullptr);
    out["scalesToFit"] = scalesToFit_;
    out["loading"] = request_ != nullptr;
}

}  // namespace ui
