// Where the stand-in libraries find the device root: they are loaded into other programs, so they take it
// from TOGGLEPANE_ROOT, which every program of this system sets for itself and for what it starts. Their
// files are opened inside the root as the platform opens them (foundation/root_path.h, built into each
// library): no link in the root leads them out of it.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/root_path.h"

namespace outside {

// The root folder, or nothing when no root is set (the libraries then do nothing at all, so they can never
// touch the machine they run on by accident). A root of "/" is the real system, as on a device.
inline foundation::files::Fd openRoot() {
    const char* root = std::getenv("TOGGLEPANE_ROOT");
    if (root == nullptr || *root == '\0') return foundation::files::Fd();
    return foundation::files::Fd(::open(root, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Creates the folders of a device path's parent under the root (never above it, each found inside it);
// failures show up later when the file itself cannot be opened.
inline void makeParentFolders(int root, std::string_view devicePath) {
    const std::string inside = foundation::files::cleanDevicePath(devicePath);
    for (size_t slash = inside.find('/', 1); slash != std::string::npos;
         slash = inside.find('/', slash + 1)) {
        auto at = foundation::files::openFolderAt(root, inside.substr(0, slash));
        if (at) (void)::mkdirat(at->folder.get(), at->name.c_str(), 0755);
    }
}

}  // namespace outside
