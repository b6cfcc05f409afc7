// Where the stand-in libraries find the device root: they are loaded into other programs, so they take it
// from TOGGLEPANE_ROOT, which every program of this system sets for itself and for what it starts.
#pragma once
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace outside {

// Real path of a device path, or nullopt when no root is set (the libraries then do nothing at all, so they
// can never touch the machine they run on by accident). A root of "/" is the real system, as on a device.
inline std::optional<std::string> realPath(std::string_view devicePath) {
    const char* root = std::getenv("TOGGLEPANE_ROOT");
    if (root == nullptr || *root == '\0') return std::nullopt;
    std::string path(root);
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (devicePath.empty() || devicePath.front() != '/') path += '/';
    path += devicePath;
    return path;
}

// Creates the folders of a device path's parent under the root (never above it); failures show up later when
// the file itself cannot be opened.
inline void makeParentFolders(std::string_view devicePath) {
    const char* root = std::getenv("TOGGLEPANE_ROOT");
    if (root == nullptr || *root == '\0') return;
    std::string_view parent = devicePath.substr(0, devicePath.find_last_of('/'));
    for (size_t slash = parent.find('/', 1);; slash = parent.find('/', slash + 1)) {
        std::optional<std::string> dir = realPath(parent.substr(0, slash));
        if (dir) ::mkdir(dir->c_str(), 0755);
        if (slash == std::string_view::npos) break;
    }
}

}  // namespace outside
