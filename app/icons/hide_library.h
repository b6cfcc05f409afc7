// The binding to the icon hiding library "/usr/lib/hide.dylib": three calls, the library opened by device
// path for each one and closed again. A missing library or function answers NO.
#pragma once
#include <string>

#include "contract/application.h"
#include "foundation/springboard_services.h"

namespace togglepane::hide {

inline constexpr const char* kLibraryPath = foundation::kHideLibrary;
// The application's own icon.
inline constexpr const char* kOwnDisplayId = contract::kOwnIconId;

bool IsIconHiddenDisplayId(const std::string& displayId);
bool HideIconViaDisplayId(const std::string& displayId);
bool UnHideIconViaDisplayId(const std::string& displayId);

}  // namespace togglepane::hide
