#include "foundation/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/device.h"
#include "foundation/file_faults.h"
#include "foundation/file_placement.h"
#include "foundation/log.h"
#include "foundation/root_path.h"
#include "foundation/strict_path.h"

namespace foundation::files {

namespace {

Error errnoFailure(std::string_view what, std::string_view path, int err) {
    return Error::fromErrno(err, std::string(path)).during(std::string(what));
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

// "refusing to remove /tmp/..": the root and what leads out of it are never removed, whatever errno says.
Error refusedRemoval(std::string_view devicePath) {
    return Error::make(ErrorCode::Refused, "", "refusing to remove " + std::string(devicePath));
}

std::shared_ptr<const Device::RootDescriptor> sharedRoot() {
    return Device::sharedRootDescriptor();
}

}  // namespace

// The shared device's root descriptor is held for the length of each call: a root replaced meanwhile (tests
// do) stays open until the call is done.
Result<Fd> openInRoot(std::string_view devicePath, int flags, mode_t mode) {
    auto root = sharedRoot();
    return openAt(root ? root->fd : -1, devicePath, flags, mode);
}

Result<InFolder> openFolderOf(std::string_view devicePath) {
    auto root = sharedRoot();
    return openFolderAt(root ? root->fd : -1, devicePath);
}

Result<ResolvedPath> resolveInRoot(std::string_view devicePath, bool followLast) {
    auto root = sharedRoot();
    return resolveAt(root ? root->fd : -1, devicePath, followLast);
}

bool exists(std::string_view devicePath) {
    Result<InFolder> at = openFolderOf(devicePath);
    if (!at)
        return at.error().code == ErrorCode::Refused && at.error().sysErrno == 0 &&
               Device::sharedRootDescriptor() != nullptr;  // the root itself
    struct stat st;
    return ::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool isDirectory(std::string_view devicePath) {
    return openInRoot(devicePath, O_PATH | O_DIRECTORY).ok();
}

Result<std::vector<std::string>> list(std::string_view devicePath) {
    Result<Fd> opened = openInRoot(devicePath, O_RDONLY | O_DIRECTORY);
    if (!opened) return opened.error();
    return namesIn(std::move(*opened), devicePath);
}

Result<std::vector<std::string>> namesIn(Fd folder, std::string_view devicePath) {
    DIR* dir = ::fdopendir(folder.get());
    if (!dir) return Error::fromErrno(errno, std::string(devicePath));
    folder.release();
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int err = errno;  // readdir's end and its failure look alike but for errno
    ::closedir(dir);
    if (err != 0) return Error::fromErrno(err, std::string(devicePath));
    return names;
}

std::vector<std::string> listForShowing(std::string_view devicePath) {
    Result<std::vector<std::string>> names = list(devicePath);
    if (names) return std::move(*names);
    if (names.error().code != ErrorCode::NotFound) log("Cannot list " + names.error().message());
    return {};
}

Result<std::string> read(std::string_view devicePath) {
    auto root = sharedRoot();
    return readAt(root ? root->fd : -1, devicePath);
}

Result<Fd> openForReadingAt(int rootFd, std::string_view devicePath) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer, and a read of one for data: a FIFO planted at
    // a file the system reads would hold the reader for ever.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK;
    if (int err = faults::checked::beforeOpen(devicePath, kFlags))
        return Error::fromErrno(err, std::string(devicePath));
    Result<Fd> fd = openAt(rootFd, devicePath, kFlags);
    if (!fd) return fd;
    struct stat st;
    if (::fstat(fd->get(), &st) != 0) return Error::fromErrno(errno, std::string(devicePath));
    if (S_ISDIR(st.st_mode)) return Error::fromErrno(EISDIR, std::string(devicePath));
    if (!S_ISREG(st.st_mode))
        return Error::make(ErrorCode::Refused, std::string(devicePath), "not a regular file");
    // A regular file never blocks; readers that wait on a descriptor of their own get the usual behaviour.
    const int flags = ::fcntl(fd->get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd->get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Error::fromErrno(errno, std::string(devicePath));
    return fd;
}

Result<Fd> openForReading(std::string_view devicePath) {
    auto root = sharedRoot();
    return openForReadingAt(root ? root->fd : -1, devicePath);
}

Result<std::string> readAt(int rootFd, std::string_view devicePath) {
    Result<Fd> fd = openForReadingAt(rootFd, devicePath);
    if (!fd) return fd.error();
    std::string bytes;
    // One allocation for the whole file where its size is known (large hosts files, caches).
    struct stat st;
    if (::fstat(fd->get(), &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd->get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error::fromErrno(errno, std::string(devicePath));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

// The atomic write itself; writeAtomic adds the log line when it fails.
static Result<void> writeWhole(int rootFd, std::string_view target, std::string_view bytes,
                               std::optional<mode_t> mode) {
    if (target.empty() || target.back() == '/')
        return Error::make(ErrorCode::InvalidArgument, "", "no file name in \"" + std::string(target) + "\"")
            .during("write");
    Result<InFolder> at = openFolderAt(rootFd, target);
    if (!at) return at.error().during("write");

    // The old file's mode and owner, from the name itself: a link there is replaced, not copied from.
    struct stat old;
    const bool hadOld =
        ::fstatat(at->folder.get(), at->name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    Placement placement;
    placement.mode = mode ? *mode : hadOld ? (old.st_mode & 07777) : 0644;
    // The owner is kept when we are allowed to (root editing a file of the mobile user); otherwise it stays
    // ours.
    if (hadOld) placement.owner = Owner{old.st_uid, old.st_gid};
    return placeFile(at->folder.get(), at->name, target, bytes, placement);
}

Result<void> writeAtomicAt(int rootFd, std::string_view devicePath, std::string_view bytes,
                           std::optional<mode_t> mode) {
    return writeWhole(rootFd, devicePath, bytes, mode);
}

Result<void> writeAtomic(std::string_view devicePath, std::string_view bytes, std::optional<mode_t> mode) {
    auto root = sharedRoot();
    Result<void> written = writeWhole(root ? root->fd : -1, devicePath, bytes, mode);
    // Most callers can only carry on when a write fails (a full disk, a read-only root); the log says
    // which file kept its old contents and why.
    if (!written) log("Failed to " + written.error().message());
    return written;
}

Result<void> createFresh(std::string_view devicePath, std::string_view bytes, mode_t mode,
                         std::optional<Owner> owner) {
    Result<InFolder> at = openFolderOf(devicePath);
    if (!at) return at.error().during("create");
    // Made anew under a name of its own and renamed over whatever is at the name (a link is replaced, never
    // followed; a folder there fails the rename): a file that cannot be given its owner or mode never
    // appears.
    Placement placement;
    placement.mode = mode;
    placement.owner = owner;
    placement.ownerRequired = true;
    placement.sync = false;  // markers and command-made files: visibility matters, not power loss
    return placeFile(at->folder.get(), at->name, devicePath, bytes, placement);
}

Result<void> remove(std::string_view devicePath) {
    Result<InFolder> at = openFolderOf(devicePath);
    if (!at) {
        if (at.error().code == ErrorCode::Refused) return refusedRemoval(devicePath);
        return at.error().during("remove");
    }
    if (::unlinkat(at->folder.get(), at->name.c_str(), 0) == 0) return Result<void>::success();
    if (errno == EISDIR && ::unlinkat(at->folder.get(), at->name.c_str(), AT_REMOVEDIR) == 0)
        return Result<void>::success();
    return errnoFailure("remove", devicePath, errno);
}

Result<void> removeAll(std::string_view devicePath) {
    Result<InFolder> at = openFolderOf(devicePath);
    if (!at) {
        if (at.error().code == ErrorCode::NotFound) return Result<void>::success();
        if (at.error().code == ErrorCode::Refused) return refusedRemoval(devicePath);
        return at.error().during("remove");
    }
    if (!removeTree(at->folder.get(), at->name.c_str())) return errnoFailure("remove", devicePath, errno);
    return Result<void>::success();
}

Result<void> rename(std::string_view fromDevicePath, std::string_view toDevicePath) {
    Result<InFolder> from = openFolderOf(fromDevicePath);
    if (!from) return from.error().during("rename");
    Result<InFolder> to = openFolderOf(toDevicePath);
    if (!to) return to.error().during("rename");
    if (faults::checked::renameat(from->folder.get(), from->name.c_str(), to->folder.get(),
                                  to->name.c_str()) != 0)
        return errnoFailure("rename", fromDevicePath, errno);
    return Result<void>::success();
}

Result<void> chmod(std::string_view devicePath, mode_t mode) {
    Result<InFolder> at = openFolderOf(devicePath);
    if (!at) return at.error().during("chmod");
    return strict::chmodEntry(*at, devicePath, mode, false);
}

Result<void> mkdir(std::string_view devicePath, mode_t mode) {
    Result<InFolder> at = openFolderOf(devicePath);
    if (!at) return at.error().during("mkdir");
    if (::mkdirat(at->folder.get(), at->name.c_str(), mode) != 0)
        return errnoFailure("mkdir", devicePath, errno);
    return Result<void>::success();
}

Result<void> mkdirs(std::string_view devicePath, mode_t mode) {
    if (isDirectory(devicePath)) return Result<void>::success();
    // Only the part below the root is made, one folder at a time, each found inside the root; the root
    // itself must already be there.
    const std::string inside = cleanDevicePath(devicePath);
    for (size_t i = 1; i <= inside.size(); ++i) {
        if (i != inside.size() && inside[i] != '/') continue;
        const std::string prefix = inside.substr(0, i);
        Result<InFolder> at = openFolderOf(prefix);
        if (!at) return at.error().during("mkdir");
        if (::mkdirat(at->folder.get(), at->name.c_str(), mode) != 0 && errno != EEXIST)
            return errnoFailure("mkdir", prefix, errno);
    }
    if (!isDirectory(devicePath)) return errnoFailure("mkdir", devicePath, ENOTDIR);
    return Result<void>::success();
}

}  // namespace foundation::files
