// A read-only page: one web view filling the screen, loading its content once when the view is made.
// Help, About and Changes are built on it; links followed inside the page load in the same web view.
#pragma once
#include <memory>
#include <string>

#include "ui/ui.h"

namespace togglepane {

class PageView : public ui::View {
  public:
    ui::WebView& web() const { return *webView; }

  protected:
    // Makes the web view (0, 0, 320, 370), scaling pages to fit and taking touches, and starts loading
    // `url`. Nothing is checked: a missing file or an unreachable server leaves the page blank.
    PageView(ui::Rect frame, const std::string& url);

  private:
    std::shared_ptr<ui::WebView> webView;
};

// The file URL of a page in the application bundle ("file:///Applications/Togglepane.app/Help.html").
std::string bundlePageUrl(const std::string& name);

}  // namespace togglepane
