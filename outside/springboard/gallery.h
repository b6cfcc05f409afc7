// Every installed theme's window side by side with what the theme check says of it, so a theme author sees at
// a glance how a theme compares with the others and what it lacks: a page the home screen serves, and the
// same page written to a folder with its pictures beside it (and one picture of all the windows together).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/result.h"
#include "home_state.h"
#include "render.h"
#include "theme_check.h"

namespace springboard {

struct GalleryEntry {
    std::string theme;
    RenderedWindow window;  // drawn with the root's toggles, as --render window draws it
    ThemeReport report;     // what --check-theme says of it
};

// The installed themes (folders of the themes folder with a plain name), by name.
std::vector<std::string> installedThemes();
std::vector<GalleryEntry> buildGallery(const HomeState& state);

struct GalleryPage {
    std::function<std::string(std::size_t entry)> picture;  // the address of an entry's window picture
    std::string homeLink;                                   // a link back to the home screen; "" for none
    std::string sheetLink;                                  // a link to the one picture of all; "" for none
};
// The page: self-contained HTML (its style inline) that references nothing but the page's own addresses.
std::string galleryHtml(const std::vector<GalleryEntry>& entries, const GalleryPage& page);

// All windows in one picture, side by side, each over a strip in the colour of its verdict (green for a
// complete theme, amber for one with problems, red for one the application refuses) and above its name, its
// verdict and its problems as the page words them.
Bitmap gallerySheet(const std::vector<GalleryEntry>& entries);

// The page the home screen serves at "/gallery": the pictures inside it, as data addresses.
std::string servedGallery(const HomeState& state);

inline constexpr const char* kGalleryPage = "gallery.html";
inline constexpr const char* kGallerySheet = "gallery.png";

// Writes the page, each window's picture ("window-1.png", ...) and the sheet into `folder` (a path on this
// machine, made when it does not exist but its parent does); gives the names written, or why nothing could
// be.
foundation::Result<std::vector<std::string>> writeGallery(const std::string& folder, const HomeState& state);

}  // namespace springboard
