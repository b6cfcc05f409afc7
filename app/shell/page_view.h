// A read-only page: one web view filling the screen, loading its content once when the view is made.
// Help, About and Changes are built on it; links followed inside the page load in the same web view.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/ui.h"

namespace togglepane {

class PageView : public ui::View {
    UI_OBJECT(PageView)

  public:
    // Makes the web view (0, 0, 320, 370), scaling pages to fit and taking touches, and starts loading
    // `url`. Nothing is checked: a missing file or an unreachable server leaves the page blank.
    static std::shared_ptr<PageView> create(ui::Rect frame, const std::string& url);
    ui::WebView& web() const { return *webView; }

  protected:
    PageView(ui::Rect frame, const std::string& url);

  private:
    std::shared_ptr<ui::WebView> webView;
};

// A page's screen: its title, and a PageView below the status bar. The address is asked for each time the
// view is made, so it follows the bundle and the server in use then.
class PageViewController : public ui::ViewController {
  public:
    void loadView() override;

  protected:
    PageViewController(std::string title, std::function<std::string()> url);

  private:
    std::function<std::string()> url_;
};

// The file URL of a page in the application bundle ("file:///Applications/Togglepane.app/Help.html").
std::string bundlePageUrl(const std::string& name);

}  // namespace togglepane
