/*
 * Builds the page screens: the controller keeps an address function and, when its view is loaded,
 * calls it and makes a PageView whose web view starts loading that address. bundlePageUrl joins a
 * page name to the main bundle's path as a file URL.
 */
#include "page_view.h"

#include <utility>

#include "foundation/bundle.h"

namespace togglepane {

PageView::PageView(ui::Rect frame, const std::string& url) : ui::View(frame) {
    webView = ui::WebView::create({0, 0, 320, 370});
    webView->setScalesPageToFit(true);
    webView->setUserInteractionEnabled(true);
    webView->loadRequest(url);
    addSubview(webView);
}

std::shared_ptr<PageView> PageView::create(ui::Rect frame, const std::string& url) {
    return make(frame, url);
}

PageViewController::PageViewController(std::string title, std::function<std::string()> url)
    : url_(std::move(url)) {
    setTitle(std::move(title));
}

void PageViewController::loadView() {
    setView(PageView::create({0, 20, 320, 412}, url_()));
}

std::string bundlePageUrl(const std::string& name) {
    return "file://" + foundation::Bundle::main().path() + "/" + name;
}

}  // namespace togglepane
