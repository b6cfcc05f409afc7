/*
 * Owns a screen's view, which view() makes on first use through loadView and then viewDidLoad.
 * setView keeps the view's back pointer to its controller in step, and the destructor clears it.
 */
#include "view_controller.h"

namespace ui {

std::shared_ptr<ViewController> ViewController::create() {
    return make();
}

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // The pointer is cleared only if it still names this controller, since the view may since have
    // been given to another one.
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
}

void ViewController::setTitle(std::string title) {
    // The title is copied into title_ before the argument is moved into the navigation item.
    title_ = title;
    navigationItem_.setTitle(std::move(title));
}

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        // An override of loadView that sets no view falls back to a plain 320 x 460 one;
        // viewDidLoad runs after either.
        if (!view_) setView(View::create({0, 0, 320, 460}));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
    setView(View::create({0, 0, 320, 460}));
}

}  // namespace ui
