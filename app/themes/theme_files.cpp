#include "theme_files.h"

#include "foundation/files.h"

namespace togglepane::themes {

std::string themePath(const std::string& name) {
    return std::string(kThemesPath) + "/" + name;
}

std::vector<std::string> listThemes() {
    std::vector<std::string> names;
    for (std::string& entry : foundation::files::listForShowing(kThemesPath)) {
        if (entry.empty() || entry == ".localized" || entry == ".DS_Store") continue;
        names.push_back(std::move(entry));
    }
    return names;
}

std::vector<std::string> missingImages(const std::string& name) {
    std::vector<std::string> missing;
    const std::string folder = themePath(name) + "/";
    for (const char* image : kRequiredImages)
        if (!foundation::files::exists(folder + image)) missing.push_back(image);
    return missing;
}

}  // namespace togglepane::themes
