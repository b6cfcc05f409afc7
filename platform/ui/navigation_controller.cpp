/*
 * Keeps a stack of view controllers and shows only the top one's view inside a container, under a
 * bar of kBarHeight points unless the bar is hidden. Push and pop change the stack, send the
 * appear and disappear calls around showTop, and set or clear each controller's pointer back to
 * this controller; the destructor clears the pointers still aimed at it. showTop does nothing
 * until loadView has made the container, and the container lays out the top view again on every
 * resize.
 */
#include "navigation_controller.h"

#include "foundation/runloop.h"

namespace ui {

namespace {
constexpr double kBarHeight = 44;

// The stack's container: keeps the top screen's view filling the space under the bar when it is resized.
class NavigationView : public View {
    UI_OBJECT(NavigationView)

  public:
    static std::shared_ptr<NavigationView> create(NavigationController* owner) { return make(owner); }
    void setFrame(Rect frame) override {
        View::setFrame(frame);
        ViewController* top = owner_->topViewController();
        if (!top || !top->isViewLoaded()) return;
        double bar = owner_->isNavigationBarHidden() ? 0 : kBarHeight;
        auto content = top->view();
        // A top view that was moved out of the container is left where it is.
        if (content->superview() == this) content->setFrame({0, bar, frame.w, frame.h - bar});
    }

  private:
    // Starts at 320 by 460 until it is given its own frame.
    explicit NavigationView(NavigationController* owner) : View({0, 0, 320, 460}), owner_(owner) {}
    NavigationController* owner_;
};
}  // namespace

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
    auto nav = make();
    // A null root leaves the stack empty, so topViewController returns nullptr and showTop returns
    // at once.
    if (root) {
        root->navigationController_ = nav.get();
        nav->stack_.push_back(std::move(root));
    }
    return nav;
}

NavigationController::~NavigationController() {
    for (auto& c : stack_)
        if (c->navigationController_ == this) c->navigationController_ = nullptr;
}

void NavigationController::loadView() {
    setView(NavigationView::create(this));
    showTop(false);
}

void NavigationController::showTop(bool animated) {
    if (!isViewLoaded() || stack_.empty()) return;
    auto container = view();
    auto top = stack_.back();
    top->viewWillAppear(animated);
    auto content = top->view();
    // Only the top screen's view is shown; the others leave the container (wherever they were put).
    for (auto& c : stack_)
        if (c != top && c->isViewLoaded() && c->view_->superview()) c->view_->removeFromSuperview();
    Rect bounds = container->bounds();
    double barHeight = barHidden_ ? 0 : kBarHeight;
    // With 320 by 460 bounds and the bar showing, the top view gets {0, 44, 320, 416}.
    content->setFrame({0, barHeight, bounds.w, bounds.h - barHeight});
    container->addSubview(content);
    top->viewDidAppear(animated);
    container->setNeedsDisplay();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) return;
    for (auto& c : stack_)
        if (c == controller) return;  // already on the stack: pushing it twice would show it twice
    // The old top hears viewWillDisappear before the push, but viewDidDisappear only after the new
    // top is shown.
    if (!stack_.empty()) stack_.back()->viewWillDisappear(animated);
    controller->navigationController_ = this;
    lastAnimated_ = animated;
    auto previous = stack_.empty() ? nullptr : stack_.back();
    stack_.push_back(std::move(controller));
    showTop(animated);
    if (previous) previous->viewDidDisappear(animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root is never popped: with one controller or none this returns nullptr and changes
    // nothing.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    popped->viewWillDisappear(animated);
    stack_.pop_back();
    lastAnimated_ = animated;
    if (popped->isViewLoaded()) popped->view_->removeFromSuperview();
    popped->navigationController_ = nullptr;
    showTop(animated);
    popped->viewDidDisappear(animated);
    // The popped screen may still be on the call stack (its own button popped it): release it later.
    foundation::RunLoop::main().post([keep = popped] {});
    return popped;
}

void NavigationController::popToRootViewController(bool animated) {
    while (stack_.size() > 1) popViewController(animated);
}

std::string NavigationController::backTitle() const {
    // When the previous screen has an empty title, the control reads "Back".
    if (stack_.size() < 2 || stack_.back()->navigationItem().hidesBackButton()) return "";
    const std::string& title = stack_[stack_.size() - 2]->navigationItem().title();
    return title.empty() ? "Back" : title;
}

void NavigationController::setNavigationBarHidden(bool hidden) {
    if (hidden == barHidden_) return;
    barHidden_ = hidden;
    // Lays the top view out again, so it moves up or down by the bar's height.
    showTop(false);
}

NavigationController* NavigationController::inWindow(const View* window) {
    if (!window) return nullptr;
    NavigationController* found = nullptr;
    for (auto& child : window->subviews()) {
        if (child->isHidden()) continue;
        // A later shown subview replaces an earlier match, so the last one in the window's list
        // wins.
        if (auto* nav = dynamic_cast<NavigationController*>(child->viewController())) found = nav;
    }
    return found;
}

}  // namespace ui
