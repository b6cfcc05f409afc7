// The page's files (platform/web/assets/*), embedded in the binary at build time so the program serves them
// without reading anything from disk.
#pragma once
#include <cstddef>
#include <string_view>

namespace web {

struct Asset {
    std::string_view name;  // file name: "index.html", "app.js"
    std::string_view bytes;
};

// The asset called `name`, or nullptr.
const Asset* findAsset(std::string_view name);

}  // namespace web
