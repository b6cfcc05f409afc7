// The installed themes as the theme list sees them: the entries of the themes folder, and which of the
// required images a theme lacks (the layout of a theme is the contract's, contract/theme.h).
#pragma once
#include <string>
#include <vector>

#include "contract/theme.h"

namespace togglepane::themes {

// Entries of the themes folder in file-system order, files included, without ".localized" and ".DS_Store".
std::vector<std::string> listThemes();

// The required images the theme lacks, in table order; empty for a complete theme. Only existence counts.
std::vector<std::string> missingImages(const std::string& name);

}  // namespace togglepane::themes
