/*
 * Makes a window key by showing it and handing the application a shared pointer to it; isKeyWindow
 * asks the application which window is key.
 */
#include "window.h"

#include "application.h"

namespace ui {

std::shared_ptr<Window> Window::create(Rect frame) {
    return make(frame);
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    // shared_from_this yields a View pointer, which is cast back to Window for the application.
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow() == this;
}

}  // namespace ui
