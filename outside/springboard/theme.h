// The window's themes as the home screen uses them: the fifteen images a theme must hold, what a theme lacks,
// the theme the window wears (the chosen one when it is whole, else "Default", with a log line), and each
// toggle's on and off pictures (the chosen theme's pair, else Default's, else a blank slot).
#pragma once
#include <string>
#include <vector>

#include "contract/theme.h"

namespace springboard {

// The required images the theme lacks, in table order: missing files and files that are not a PNG that
// decodes (a corrupt image counts as missing). A name that is no plain folder name lacks everything.
std::vector<std::string> missingImages(const std::string& name);

struct ThemeChoice {
    std::string name;                  // the theme worn: the chosen one, or "Default"
    std::vector<std::string> missing;  // what the worn theme itself lacks (drawn as blank places)
};

// The theme worn for the choice `chosen` (the preference's text; empty or "(null)" when none was stored).
// A missing, corrupt or incomplete theme gives "Default" and one log line naming what it lacks.
ThemeChoice chooseTheme(const std::string& chosen);

struct TogglePictures {
    std::string on;  // device paths; both empty when neither theme has a whole pair (a blank slot)
    std::string off;
};
TogglePictures togglePictures(const std::string& theme, const std::string& toggle);

// Whether `name` can be a folder name inside the themes or toggles folder ("a/b", "..", "" cannot).
bool isPlainName(const std::string& name);

}  // namespace springboard
