#include "foundation/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/device.h"
#include "foundation/log.h"

namespace foundation::files {

namespace {

Status errnoFailure(std::string_view what, std::string_view path, int err) {
    return Status::failure(std::string(what) + " " + std::string(path) + ": " + std::strerror(err));
}

// Closes on scope exit; the value -1 means nothing to close.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes `name` inside the directory `dirfd` without following symbolic links: a link is removed as a link,
// so a tree that points outside the root never reaches past it.
bool removeTree(int dirfd, const char* name) {
    struct stat st;
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(dirfd, name, 0) == 0 || errno == ENOENT;
    int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    // Collect first: removing entries while reading the same stream may skip some.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    for (const std::string& child : names) ok = removeTree(::dirfd(dir), child.c_str()) && ok;
    ::closedir(dir);
    if (::unlinkat(dirfd, name, AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
    return ok;
}

bool isDeviceRoot(const std::string& real) {
    const Device& device = Device::shared();
    return real == (device.root().empty() ? "/" : device.root());
}

}  // namespace

bool exists(std::string_view devicePath) {
    std::string real = realPath(devicePath);
    struct stat st;
    return !real.empty() && ::lstat(real.c_str(), &st) == 0;
}

bool isDirectory(std::string_view devicePath) {
    std::string real = realPath(devicePath);
    struct stat st;
    return !real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> list(std::string_view devicePath) {
    std::vector<std::string> names;
    std::string real = realPath(devicePath);
    if (real.empty()) return names;
    DIR* dir = ::opendir(real.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

std::optional<std::string> read(std::string_view devicePath) {
    std::string real = realPath(devicePath);
    if (real.empty()) return std::nullopt;
    Fd fd(::open(real.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.fd < 0) return std::nullopt;
    std::string bytes;
    // One allocation for the whole file where its size is known (large hosts files, caches).
    struct stat st;
    if (::fstat(fd.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

Status writeAtomic(std::string_view devicePath, std::string_view bytes, std::optional<mode_t> mode) {
    std::string real = realPath(devicePath);
    if (real.empty()) return Status::failure("write " + std::string(devicePath) + ": no device root");
    return writeAtomicReal(real, bytes, mode);
}

// The atomic write itself; writeAtomicReal adds the log line when it fails.
static Status writeWhole(const std::string& target, std::string_view bytes, std::optional<mode_t> mode) {
    if (target.empty() || target.back() == '/')
        return Status::failure("write: no file name in \"" + target + "\"");
    const std::string dir = parentOf(target);

    struct stat old;
    const bool hadOld = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t finalMode = mode ? *mode : hadOld ? (old.st_mode & 07777) : 0644;

    std::string temp = dir + "/." + baseOf(target) + ".tmp-XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.fd < 0) return errnoFailure("create temporary file for", target, errno);
    auto fail = [&](std::string_view what) {
        int err = errno;
        ::unlink(temp.c_str());
        return errnoFailure(what, target, err);
    };
    if (!writeAll(fd.fd, bytes)) return fail("write");
    // The owner is kept when we are allowed to (root editing a file of the mobile user); otherwise it stays
    // ours.
    if (hadOld) (void)!::fchown(fd.fd, old.st_uid, old.st_gid);
    if (::fchmod(fd.fd, finalMode) != 0) return fail("chmod");
    if (::fsync(fd.fd) != 0) return fail("sync");
    if (::close(fd.release()) != 0) return fail("close");
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename over");

    // The rename is durable only once the directory itself is on disk.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.fd < 0 || ::fsync(dirFd.fd) != 0) {
        // The new contents are in place; only durability across a power loss is in doubt.
        if (errno != EINVAL && errno != EROFS) return errnoFailure("sync directory of", target, errno);
    }
    return Status::success();
}

Status writeAtomicReal(const std::string& target, std::string_view bytes, std::optional<mode_t> mode) {
    Status status = writeWhole(target, bytes, mode);
    // Most callers can only carry on when a write fails (a full disk, a read-only root); the log says
    // which file kept its old contents and why.
    if (!status) log("Failed to " + status.message);
    return status;
}

Status createEmpty(std::string_view devicePath) {
    std::string real = realPath(devicePath);
    if (real.empty()) return Status::failure("create " + std::string(devicePath) + ": no device root");
    int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errnoFailure("create", devicePath, errno);
    ::close(fd);
    return Status::success();
}

Status remove(std::string_view devicePath) {
    std::string real = realPath(devicePath);
    if (real.empty() || isDeviceRoot(real))
        return Status::failure("refusing to remove " + std::string(devicePath));
    if (::remove(real.c_str()) != 0) return errnoFailure("remove", devicePath, errno);
    return Status::success();
}

Status removeAll(std::string_view devicePath) {
    std::string real = realPath(devicePath);
    if (real.empty() || isDeviceRoot(real))
        return Status::failure("refusing to remove " + std::string(devicePath));
    Fd parent(::open(parentOf(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parent.fd < 0) {
        if (errno == ENOENT) return Status::success();
        return errnoFailure("remove", devicePath, errno);
    }
    if (!removeTree(parent.fd, baseOf(real).c_str())) return errnoFailure("remove", devicePath, errno);
    return Status::success();
}

Status rename(std::string_view fromDevicePath, std::string_view toDevicePath) {
    std::string from = realPath(fromDevicePath);
    std::string to = realPath(toDevicePath);
    if (from.empty() || to.empty())
        return Status::failure("rename " + std::string(fromDevicePath) + ": no device root");
    if (::rename(from.c_str(), to.c_str()) != 0) return errnoFailure("rename", fromDevicePath, errno);
    return Status::success();
}

Status chmod(std::string_view devicePath, mode_t mode) {
    std::string real = realPath(devicePath);
    if (real.empty()) return Status::failure("chmod " + std::string(devicePath) + ": no device root");
    if (::chmod(real.c_str(), mode) != 0) return errnoFailure("chmod", devicePath, errno);
    return Status::success();
}

Status mkdir(std::string_view devicePath, mode_t mode) {
    std::string real = realPath(devicePath);
    if (real.empty()) return Status::failure("mkdir " + std::string(devicePath) + ": no device root");
    if (::mkdir(real.c_str(), mode) != 0) return errnoFailure("mkdir", devicePath, errno);
    return Status::success();
}

Status mkdirs(std::string_view devicePath, mode_t mode) {
    std::string real = realPath(devicePath);
    if (real.empty()) return Status::failure("mkdir " + std::string(devicePath) + ": no device root");
    // Only the part below the root is created; the root itself must already be there.
    const std::string& root = Device::shared().root();
    for (size_t i = root.size() + 1; i <= real.size(); ++i) {
        if (i != real.size() && real[i] != '/') continue;
        std::string prefix = real.substr(0, i);
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST)
            return errnoFailure("mkdir", prefix, errno);
    }
    struct stat st;
    if (::stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return errnoFailure("mkdir", devicePath, ENOTDIR);
    return Status::success();
}

int openForReading(std::string_view devicePath) {
    std::string real = realPath(devicePath);
    if (real.empty()) {
        errno = EINVAL;  // no device root: not a missing file
        return -1;
    }
    return ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace foundation::files
