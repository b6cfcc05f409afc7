#include "progress_hud.h"

#include "front_end_queue.h"
#include "internal.h"

namespace ui {

namespace {
std::shared_ptr<ProgressHud>& currentHud() {  // main thread only
    static std::shared_ptr<ProgressHud> hud;
    return hud;
}
}  // namespace

std::shared_ptr<ProgressHud> ProgressHud::create() {
    return make();
}

void ProgressHud::setText(std::string text) {
    {
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
    }
    // Tell the front ends from the main thread, whichever thread set the text.
    postFromFrontEnd([] { detail::noteChange(); });
}

std::string ProgressHud::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void ProgressHud::show(bool) {
    if (finished_) return;
    // Drawn through the front ends' queue, which the main thread serves even while it pauses: an overlay
    // shown during a pause is on screen for the whole of it.
    postFromFrontEnd([self = shared_from_this()] {
        if (self->finished_ || self->showing_) return;
        self->showing_ = true;
        currentHud() = self;
        detail::noteChange();
    });
}

void ProgressHud::hide() {
    auto keep = shared_from_this();
    finished_ = true;
    if (!showing_) return;
    showing_ = false;
    if (currentHud().get() == this) currentHud().reset();
    detail::noteChange();
}

std::shared_ptr<ProgressHud> ProgressHud::current() {
    return currentHud();
}

}  // namespace ui
