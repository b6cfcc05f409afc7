// The home screen's own browser page (outside/springboard/assets), embedded at build time.
#pragma once
#include <string_view>

#include "web/assets.h"

namespace springboard {

const web::Asset* findPageAsset(std::string_view name);

}  // namespace springboard
