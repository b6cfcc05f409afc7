/*
 * Reads a theme folder in one of two ways, fixed at construction. A name with a slash is a local
 * path read with std::filesystem; any other name is an installed theme read through
 * foundation::files. Each member joins names onto path_ and picks the reader the same way.
 */
#include "theme_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/files.h"
#include "theme.h"

namespace springboard {
namespace {

namespace fs = std::filesystem;

// symlink_status reports a link as a link, so it is neither a directory nor a regular file. The
// error_code form returns a not-found status instead of throwing.
fs::file_status statusOf(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error);
}

}  // namespace

bool isSystemLitter(const std::string& name) {
    return name == ".DS_Store" || name == ".localized";
}

// real_ is declared before path_, so it is set first and path_ can read it; reordering the members
// would break this.
ThemeFolder::ThemeFolder(const std::string& theme)
    : real_(theme.find('/') != std::string::npos), path_(real_ ? theme : themeFolder(theme)) {}

bool ThemeFolder::exists() const {
    return real_ ? fs::is_directory(statusOf(path_)) : foundation::files::isDirectory(path_);
}

bool ThemeFolder::isDirectory(const std::string& name) const {
    const std::string path = path_ + "/" + name;
    return real_ ? fs::is_directory(statusOf(path)) : foundation::files::isDirectory(path);
}

bool ThemeFolder::has(const std::string& name) const {
    const std::string path = path_ + "/" + name;
    return real_ ? fs::exists(statusOf(path)) : foundation::files::exists(path);
}

std::vector<std::string> ThemeFolder::list(const std::string& sub) const {
    const std::string folder = sub.empty() ? path_ : path_ + "/" + sub;
    std::vector<std::string> names;
    if (!real_) {
        names = foundation::files::listForShowing(folder);
    } else {
        std::error_code error;
        // On a folder that cannot be read, the iterator starts at its end, so the list is empty.
        for (const auto& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename());
    }
    names.erase(std::remove_if(names.begin(), names.end(), isSystemLitter), names.end());
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Bitmap> ThemeFolder::image(const std::string& name) const {
    const std::string path = path_ + "/" + name;
    if (!real_) return Bitmap::load(path);
    // A link, a folder or an absent path yields no image.
    if (!fs::is_regular_file(statusOf(path))) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Bitmap::decode(bytes.str());
}

}  // namespace springboard
