// The navigation stack: owns its controllers, shows the top one's view under a 44-point navigation bar, and
// offers a back control titled with the previous screen's title.
#pragma once
#include <memory>
#include <vector>

#include "object.h"
#include "view_controller.h"

namespace ui {

class NavigationController : public ViewController {
    UI_OBJECT(NavigationController)

  public:
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    // Pushes on top; the new controller's view is made if needed and shown (viewWillAppear first).
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Pops the top controller unless it is the root; returns it (nullptr when only the root is left).
    // A popped controller stays alive until the current pass of the run loop ends, so that code running
    // inside it can finish.
    std::shared_ptr<ViewController> popViewController(bool animated);
    void popToRootViewController(bool animated);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // Whether the last push or pop asked for animation (front ends may animate; nothing else depends on it).
    bool lastTransitionAnimated() const { return lastAnimated_; }

    // Title of the back control, "" when none shows (root on top, or the top item hides it).
    std::string backTitle() const;

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden);

    void loadView() override;

    // The navigation controller whose view is in `window` (the first found, top-most last), or nullptr.
    static NavigationController* inWindow(const View* window);

  protected:
    NavigationController() = default;

  private:
    void showTop(bool animated);
    std::vector<std::shared_ptr<ViewController>> stack_;
    bool lastAnimated_ = false;
    bool barHidden_ = false;
};

}  // namespace ui
