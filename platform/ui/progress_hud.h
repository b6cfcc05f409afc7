// The progress overlay: a text in a dark box over the key window. It may be made and shown from a background
// thread (the showing is handed to the main thread through the front ends' queue, so it appears even while
// the main thread pauses); it is hidden and removed from the main thread. Once hidden, a show that was still
// on its way is dropped, so the overlay never outlives its work.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "object.h"

namespace ui {

class ProgressHud : public std::enable_shared_from_this<ProgressHud> {
    UI_OBJECT(ProgressHud)

  public:
    // Thread-safe. Shown later on the key window.
    static std::shared_ptr<ProgressHud> create();

    void setText(std::string text);  // thread-safe
    std::string text() const;        // thread-safe
    // Thread-safe: hands the showing to the main thread (postFromFrontEnd); showing happens there.
    void show(bool animated);
    // Main thread: hides and removes the overlay at once. Further show() calls do nothing.
    void hide();
    void removeFromSuperview() { hide(); }
    // Main thread: whether the overlay is on the window now.
    bool isShowing() const { return showing_; }

    // The overlay on the key window now (the last one shown), or nullptr. Main thread.
    static std::shared_ptr<ProgressHud> current();

  private:
    ProgressHud() = default;
    mutable std::mutex mutex_;
    std::string text_;
    std::atomic<bool> finished_{false};
    bool showing_ = false;
};

}  // namespace ui
