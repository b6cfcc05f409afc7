// Serves files to the page: only regular files that really lie under the device root or the application
// bundle, whatever ".." or symbolic links the request path tries, and whatever they are switched to while it
// is served: every file is opened through the in-root resolver (foundation/root_path.h) of the root it lies
// in.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/device.h"
#include "foundation/root_path.h"

namespace web {

struct FileReply {
    int status = 200;  // 200, 403 (outside the roots, not a regular file), 404, 413 (too large)
    std::string body;
    std::string contentType;
};

class FileAccess {
  public:
    // `deviceRoot` is the real folder device paths live under ("/" for the real system; none: no file is
    // served); `extraRoots` are real folders a symbolic link inside the device root may lead to (the
    // application bundle).
    FileAccess(std::optional<std::string> deviceRoot, std::vector<std::string> extraRoots);

    // `devicePath` is the percent-decoded path after "/file" ("/var/mobile/Media/x.png").
    FileReply read(std::string_view devicePath) const;

    static constexpr size_t kMaxFileSize = 16u << 20;

  private:
    struct Root {
        std::string resolved;          // its real path, ending in "/"
        foundation::files::Fd folder;  // O_PATH
    };
    FileReply readIn(const Root& root, std::string_view inside) const;
    const Root* rootHolding(const std::string& resolved) const;

    std::optional<foundation::Device> device_;
    std::vector<Root> roots_;  // the device root first, then the extra roots
};

// "image/png" for "a.png"; "application/octet-stream" for names it does not know.
std::string contentTypeFor(std::string_view path);

}  // namespace web
