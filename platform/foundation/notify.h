// Named notifications between processes (the Darwin notification centre), scoped to the device root: two
// roots never hear each other. No daemon: observers announce themselves under the root; a post reaches
// every observer of that name in every process.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "result.h"
#include "runloop.h"

namespace foundation {

// notify_post: delivers `name` (no payload) to every observer of the shared device root.
Result<void> notifyPost(std::string_view name);

class NotificationCenter {
  public:
    using Id = std::uint64_t;
    // The process's centre; callbacks are delivered on the main run loop.
    static NotificationCenter& darwin();

    // Registers for `name`; `callback` receives the name, on the run loop, one notification at a time.
    Id addObserver(std::string_view name, std::function<void(const std::string&)> callback);
    void removeObserver(Id id);
    void removeAll();

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    ~NotificationCenter();

  private:
    friend struct OwnCenter;  // the poster hands the process's own observers their names directly
    NotificationCenter();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace foundation
