// Toolkit-private helpers: element ids, change tracking for front ends, JSON helpers. Not for screens.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/result.h"
#include "geometry.h"

namespace ui::detail {

// A user action the toolkit will not take (no such row, the window under an alert); `why` is what the
// front ends show.
inline foundation::Error refused(std::string why) {
    return foundation::Error::make(foundation::ErrorCode::Refused, {}, std::move(why));
}

// A new element id ("v12"); one counter for every kind so that ids never repeat in a process.
std::string newElementId(char prefix);

// Something a snapshot shows changed: bumps the sequence number and tells the change listeners on the next
// pass of the main run loop (at most once per pass).
void noteChange();
std::uint64_t changeSeq();

// Tells the open-URL listeners; false when nobody listens. Records the address for the snapshot.
bool notifyOpenUrl(const std::string& url);

inline nlohmann::json frameJson(Rect r) {
    return nlohmann::json::array({r.x, r.y, r.w, r.h});
}
inline nlohmann::json fontJson(const Font& f) {
    return {{"name", f.name}, {"size", f.size}};
}
// "/file/<percent-encoded device path>", the URL path the web front end serves a device file under.
std::string fileUrlPath(const std::string& devicePath);

}  // namespace ui::detail

namespace ui {
class View;
}
namespace ui::detail {
// The snapshot object of one view and its children (see SNAPSHOT.md).
nlohmann::json viewJson(const View& view);
}  // namespace ui::detail
