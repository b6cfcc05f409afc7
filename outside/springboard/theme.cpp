/*
 * Decides which theme the window wears and where each toggle's pictures come from, always passing
 * names through isPlainName first, so a name with a slash, ".", ".." or a NUL never becomes part
 * of a path. chooseTheme judges the chosen theme with missingImages and then falls back to
 * Default; togglePictures does not use that choice and falls back pair by pair.
 */
#include "theme.h"

#include "bitmap.h"
#include "foundation/files.h"
#include "foundation/log.h"

namespace springboard {

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A name that is not plain skips every load, so it reports all required images and no path is
// built from it.
std::vector<std::string> missingImages(const std::string& name) {
    std::vector<std::string> missing;
    const bool plain = isPlainName(name);
    for (const char* image : contract::theme::kRequiredImages)
        if (!plain || !Bitmap::load(contract::theme::image(name, image))) missing.emplace_back(image);
    return missing;
}

ThemeChoice chooseTheme(const std::string& chosen) {
    const bool none = chosen.empty() || chosen == "(null)";
    if (!none) {
        std::vector<std::string> missing = missingImages(chosen);
        if (missing.empty()) return {chosen, {}};
        std::string list;
        for (const std::string& image : missing) list += (list.empty() ? "" : ", ") + image;
        // Separates a folder that is absent or unusable from one that exists but lacks images;
        // this changes only the log text.
        if (!foundation::files::isDirectory(contract::theme::folder(chosen)) || !isPlainName(chosen))
            foundation::log("Togglepane: theme " + chosen + " is not installed; using Default");
        else
            foundation::log("Togglepane: theme " + chosen + " lacks " + list + "; using Default");
    }
    return {contract::theme::kDefaultTheme, missingImages(contract::theme::kDefaultTheme)};
}

TogglePictures togglePictures(const std::string& theme, const std::string& toggle) {
    if (!isPlainName(toggle)) return {};
    // Tries the theme, then Default. A pair counts only when both files exist, so half a pair
    // falls through to the next theme.
    for (const std::string& name : {theme, std::string(contract::theme::kDefaultTheme)}) {
        if (!isPlainName(name)) continue;
        TogglePictures pair{contract::theme::togglePicture(name, toggle, true),
                            contract::theme::togglePicture(name, toggle, false)};
        if (foundation::files::exists(pair.on) && foundation::files::exists(pair.off)) return pair;
    }
    return {};
}

}  // namespace springboard
