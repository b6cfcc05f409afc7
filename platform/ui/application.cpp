/*
 * Holds the process's Application in a static slot, filled on first use by shared() unless
 * setShared() has put an object there. Setters that change what the front ends show call
 * detail::noteChange after the change. terminateWithSuccess runs the termination notice, then the
 * delegate, and flushes output. It then either hands status 0 to the exit handler and returns, or
 * calls std::exit.
 */
#include "application.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "alert.h"
#include "internal.h"
#include "window.h"

namespace ui {

namespace {
std::shared_ptr<Application>& sharedSlot() {
    static std::shared_ptr<Application> app;
    return app;
}
}  // namespace

Application::Application() = default;
Application::~Application() = default;

std::shared_ptr<Application> Application::create() {
    return make();
}

Application& Application::shared() {
    auto& slot = sharedSlot();
    if (!slot) slot = create();
    return *slot;
}

void Application::setShared(std::shared_ptr<Application> application) {
    sharedSlot() = std::move(application);
}

void Application::setName(std::string name) {
    name_ = std::move(name);
    detail::noteChange();
}

void Application::launch() {
    if (delegate_) delegate_->applicationDidFinishLaunching(*this);
    detail::noteChange();
}

void Application::setKeyWindow(std::shared_ptr<Window> window) {
    keyWindow_ = std::move(window);
    detail::noteChange();
}

void Application::terminateWithSuccess() {
    // A second request while the first runs (a delegate that ends the application again) is ignored.
    if (terminating_) return;
    terminating_ = true;
    // The notice is taken out before it is called, so it runs at most once, even when a later
    // termination follows an exit handler that returned.
    if (auto notice = std::exchange(terminationNotice_, nullptr)) notice();
    if (delegate_) delegate_->applicationWillTerminate(*this);
    std::cout.flush();
    // std::cout is flushed first, then fflush(nullptr) flushes every open C output stream before
    // the exit handler or std::exit.
    std::fflush(nullptr);
    if (exitHandler_) {
        exitHandler_(0);
        terminating_ = false;  // the handler returned: the process goes on (tests)
        return;
    }
    std::exit(0);
}

bool Application::openURL(const std::string& url) {
    return detail::notifyOpenUrl(url);
}

}  // namespace ui
