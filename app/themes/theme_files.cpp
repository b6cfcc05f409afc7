/*
 * Lists the installed themes by filtering the themes folder's entries and, for one theme, collects
 * each required image whose file does not exist.
 */
#include "theme_files.h"

#include "foundation/files.h"

namespace togglepane::themes {

std::vector<std::string> listThemes() {
    std::vector<std::string> names;
    for (std::string& entry : foundation::files::listForShowing(contract::kThemesFolder)) {
        // Empty names are dropped along with the two system files.
        if (entry.empty() || entry == ".localized" || entry == ".DS_Store") continue;
        names.push_back(std::move(entry));
    }
    return names;
}

std::vector<std::string> missingImages(const std::string& name) {
    std::vector<std::string> missing;
    for (const char* image : contract::theme::kRequiredImages)
        if (!foundation::files::exists(contract::theme::image(name, image))) missing.push_back(image);
    return missing;
}

}  // namespace togglepane::themes
