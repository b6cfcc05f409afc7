// A theme folder as the theme check reads it: an installed theme (through the device root) or a folder
// anywhere on this machine, read as it is. Only reads; a link is never followed.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "bitmap.h"

namespace springboard {

class ThemeFolder {
  public:
    // `theme` with a "/" is a path on this machine; otherwise an installed theme's name.
    explicit ThemeFolder(const std::string& theme);
    bool exists() const;
    // Whether the entry `name` (a path inside the folder) is a folder, or anything at all.
    bool isDirectory(const std::string& name) const;
    bool has(const std::string& name) const;
    // The names in the folder or its subfolder `sub`, sorted, without ".DS_Store" and ".localized".
    std::vector<std::string> list(const std::string& sub = "") const;
    // The picture, when `name` is a file that decodes as a PNG.
    std::optional<Bitmap> image(const std::string& name) const;

  private:
    bool real_;
    std::string path_;
};

// ".DS_Store" and ".localized", which the system leaves in folders.
bool isSystemLitter(const std::string& name);

}  // namespace springboard
