// One of the two places toggles show: the pull-down window or the notification-centre widget. It knows
// whether it is open, the states it shows (as of its last read, which is what the user sees until the next
// one), which page of toggles and which page of its dock show.
#pragma once
#include <cstddef>
#include <vector>

#include "home_state.h"
#include "layout.h"

namespace springboard {

class TogglePanel {
  public:
    bool isOpen() const { return open_; }
    void open() { open_ = true; }
    // Closed, back on the first page of toggles and on the info row; the states read stay.
    void close();

    // Reads the states of `toggles` now; true when they differ from those shown before.
    bool read(const std::vector<Toggle>& toggles);
    bool hasRead() const { return read_; }
    const std::vector<ShownToggle>& states() const { return states_; }

    int page() const { return page_; }
    // The next page of toggles, after the last the first again.
    void turnPage(int pages);
    int dockPage() const { return dockPage_; }
    // The dock's next page, after its last the info row again (-1).
    void turnDockPage(std::size_t dockSize);

  private:
    bool open_ = false;
    bool read_ = false;
    std::vector<ShownToggle> states_;
    int page_ = 0;
    int dockPage_ = -1;
};

}  // namespace springboard
