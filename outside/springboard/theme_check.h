// Everything a theme author needs to know about a theme, before a user finds it on the device: the images
// the application requires (missing ones make it refuse the theme, its own rule, checked first), images of
// another size than the window draws them, toggles the theme has no pictures for, 2x images without their
// 1x form and the reverse, files that are no PNG, and see-through pixels where the window needs an opaque
// background. Reads only; the theme may be an installed one or a folder anywhere.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace springboard {

struct ThemeProblem {
    enum class Kind { Missing, WrongSize, FromDefault, NoPictures, No1x, No2x, NotPng, NotOpaque };
    Kind kind;
    std::string file;     // the file (or toggle) concerned, relative to the theme folder
    std::string message;  // one line for the author
};

struct ThemeReport {
    std::string theme;   // the name or the folder as given
    bool found = false;  // the theme folder exists and can be listed
    std::vector<ThemeProblem> problems;

    // The application accepts it: every required image exists (it tests nothing more).
    bool complete() const;
    // Exit status: 0 complete with no problems, 3 the application refuses it, 4 complete with problems,
    // 1 no such theme.
    int status() const;
    // The last line of text(), without its newline: "theme NAME is complete" and its two other forms.
    std::string verdict() const;
    std::string text() const;
    nlohmann::json json() const;
};

// `theme` is an installed theme's name, or a path (with a "/") to a theme folder on this machine.
ThemeReport checkTheme(const std::string& theme);

}  // namespace springboard
