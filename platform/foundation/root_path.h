// Device paths resolved inside the device root, as chroot would resolve them: a link's absolute target is
// taken from the root and ".." never climbs above it, so no link in the root leads a file operation or a
// command line out of it. Every file operation on a device path starts here.
//
// Descriptors come from Linux openat2 with RESOLVE_IN_ROOT on a descriptor of the root (kernel 5.6 and
// later). Where the kernel lacks it (ENOSYS, or a sandbox that refuses the call), the same resolution is
// done by a walk, one component at a time: each opened with O_PATH|O_NOFOLLOW in the folder before it, a link
// read with readlinkat and followed from the root (absolute target) or from its own folder (relative one),
// ".." kept at the root, at most 40 links. The walk also gives the resolved path as text, for command lines.
// With "--root /" both are the ordinary resolution of the real system.
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "result.h"

namespace foundation::files {

// An open descriptor, closed when it goes out of scope; -1 holds nothing.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

// The device path with ".", empty and ".." components taken away as text ("/a/./b/../c" -> "/a/c"), ".."
// never above "/", cut at a NUL byte; "" for the root itself.
std::string cleanDevicePath(std::string_view devicePath);

// The functions below work on the shared device's root (Device::shared()); the ...At forms take the
// descriptor of a root folder instead, for code that finds its root another way (the stand-in libraries).

// Opens a device path inside the root with open(2)'s flags (O_CLOEXEC is always added). O_NOFOLLOW keeps a
// link as the last component from being followed; links before it are always followed, inside the root.
[[nodiscard]] Result<Fd> openInRoot(std::string_view devicePath, int flags, mode_t mode = 0);

// The folder that holds a path's last component, opened inside the root (O_PATH), with that component's
// name: for the calls that act on a name itself (unlinkat, renameat, mkdirat, fstatat without following).
// The root itself has no folder: refused.
struct InFolder {
    Fd folder;
    std::string name;
};
[[nodiscard]] Result<InFolder> openFolderOf(std::string_view devicePath);

// A device path with its links resolved inside the root, as text: for command lines, which name files by
// path. Resolution goes as far as the path exists; the rest is kept as written (cleaned of "." and "..").
struct ResolvedPath {
    std::string devicePath;   // "/private/var/tmp/x"; "/" for the root
    bool lastIsLink = false;  // the last component exists and is a link (followed only when asked)
};
[[nodiscard]] Result<ResolvedPath> resolveInRoot(std::string_view devicePath, bool followLast);

[[nodiscard]] Result<Fd> openAt(int rootFd, std::string_view devicePath, int flags, mode_t mode = 0);
[[nodiscard]] Result<InFolder> openFolderAt(int rootFd, std::string_view devicePath);
[[nodiscard]] Result<ResolvedPath> resolveAt(int rootFd, std::string_view devicePath, bool followLast);

namespace testing {
// Makes openInRoot and openFolderOf use the walk even where openat2 exists, so tests cover both.
void useWalkOnly(bool on);
}  // namespace testing

}  // namespace foundation::files
