// The settings application as the other parts know it: by its bundle identifier (also the name of its
// preferences domain) and by the identifier under which "Show Icon" hides its icon through libhide.
#pragma once

namespace contract {

inline constexpr const char* kApplicationId = "com.marlowe.togglepane";
inline constexpr const char* kOwnIconId = "com.orvk.marlowe.togglepane";

}  // namespace contract
