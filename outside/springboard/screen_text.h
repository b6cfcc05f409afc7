// The text form's block for a window or widget: one line per element a user sees ("  toggle: SSH | on |
// Midnight/SSH/on.png | hold"), in the order they lie on the screen; "| hold" marks the toggles named in
// `holdShown`, which show the hold indicator.
#pragma once
#include <string>
#include <vector>

#include "layout.h"

namespace springboard {

std::string elementsText(const WindowLayout& layout, const std::vector<std::string>& holdShown);

}  // namespace springboard
