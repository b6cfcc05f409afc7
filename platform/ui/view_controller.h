// A screen: a title, a navigation item and a view made on demand by loadView(). The controller owns its view.
#pragma once
#include <memory>
#include <string>

#include "bar_button.h"
#include "object.h"
#include "view.h"

namespace ui {

class NavigationController;

class ViewController : public std::enable_shared_from_this<ViewController> {
    UI_OBJECT(ViewController)

  public:
    static std::shared_ptr<ViewController> create();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Also the navigation item's title.
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    NavigationItem& navigationItem() { return navigationItem_; }
    const NavigationItem& navigationItem() const { return navigationItem_; }

    // The view, made by loadView() on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // The stack this controller is on, or nullptr (non-owning).
    NavigationController* navigationController() const { return navigationController_; }

    // Makes the view; the default makes a plain 320 x 460 view. Overrides call setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

  protected:
    ViewController();

  private:
    friend class NavigationController;
    std::string title_;
    NavigationItem navigationItem_;
    std::shared_ptr<View> view_;
    NavigationController* navigationController_ = nullptr;
};

}  // namespace ui
