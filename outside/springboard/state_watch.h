// Wakes the home screen as soon as the daemon's commands change what its toggles show (the interface and
// EDGE state under /var/run, the SSH marker in /tmp): the folders that hold them are watched, so a toggle's
// picture follows the command at once instead of at the next poll. Main thread only.
#pragma once
#include <cstdint>
#include <functional>

#include "foundation/root_path.h"

namespace springboard {

class StateWatch {
  public:
    // `changed` runs on the main run loop after something in a watched folder changed.
    explicit StateWatch(std::function<void()> changed);
    ~StateWatch();
    StateWatch(const StateWatch&) = delete;
    StateWatch& operator=(const StateWatch&) = delete;

  private:
    void watchFolders();
    void drain();

    foundation::files::Fd inotify_;
    std::uint64_t source_ = 0;
    std::function<void()> changed_;
};

}  // namespace springboard
