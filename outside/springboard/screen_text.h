// The text form's block for a window or widget: one line per element a user sees ("  toggle: SSH | on |
// Midnight/SSH/on.png"), in the order they lie on the screen.
#pragma once
#include <string>

#include "layout.h"

namespace springboard {

std::string elementsText(const WindowLayout& layout);

}  // namespace springboard
