#include "page_view.h"

namespace togglepane {

PageView::PageView(ui::Rect frame, const std::string& url) : ui::View(frame) {
    webView = ui::WebView::create({0, 0, 320, 370});
    webView->setScalesPageToFit(true);
    webView->setUserInteractionEnabled(true);
    webView->loadRequest(url);
    addSubview(webView);
}

std::string bundlePageUrl(const std::string& name) {
    return "file://" + ui::Application::shared().bundlePath() + "/" + name;
}

}  // namespace togglepane
