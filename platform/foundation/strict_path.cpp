/*
 * Resolves device paths one component at a time from the shared root descriptor, opening each
 * folder on the way with O_NOFOLLOW so that no symbolic link along the path is followed.
 * openFolder does this walk and returns the held parent folder together with the final name.
 * removeAll, removeEntries, chown, chmod and openProgram each start from openFolder and then act
 * through descriptors (openat, unlinkat, fchownat, an O_PATH descriptor) rather than by a full
 * path. removeTree and chownHeld recurse below the entry in the same descriptor-relative way.
 */
#include "foundation/strict_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/device.h"
#include "foundation/files.h"
#include "foundation/strings.h"

namespace foundation::files::strict {
namespace {

// O_PATH together with O_DIRECTORY and O_NOFOLLOW makes the open fail with ELOOP or ENOTDIR on a
// link or a non-folder; the descriptor serves only as a base for the *at calls.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

Error failure(std::string_view what, std::string_view path, int err) {
    return Error::fromErrno(err, std::string(path)).during(std::string(what));
}

// Names of a folder's entries but "." and "..", read from a descriptor of its own.
Result<std::vector<std::string>> entriesOf(int folder, std::string_view path) {
    // The folder descriptor may be O_PATH, which cannot be read, so "." is opened again beneath it
    // for reading; namesIn takes ownership of that new descriptor.
    Fd reading(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (reading.get() < 0) return failure("list", path, errno);
    Result<std::vector<std::string>> names = namesIn(std::move(reading), path);
    if (!names) return names.error().during("list");
    return names;
}

// Removes `name` in `folder`; a folder is entered only through O_NOFOLLOW, so a folder swapped for a link
// between the look and the open is refused rather than followed.
bool removeTree(int folder, const std::string& name) {
    // The entry is first tried as a non-folder, and an entry that is already missing counts as
    // removed.
    if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) return true;
    // Any failure other than the folder case ends the removal here, leaving errno for the caller.
    if (errno != EISDIR && errno != EPERM) return false;  // Linux says EISDIR for a folder
    Fd inner(::openat(folder, name.c_str(), kFolderFlags));
    // An entry that vanished since the unlink attempt counts as removed; a link that replaced the
    // folder makes the open fail and the removal return false.
    if (inner.get() < 0) return errno == ENOENT;
    Result<std::vector<std::string>> names = entriesOf(inner.get(), name);
    if (!names) return false;
    bool ok = true;
    // Every child is tried even after a failure, because removeTree is called before && ok and so
    // is never short-circuited.
    for (const std::string& child : *names) ok = removeTree(inner.get(), child) && ok;
    // The folder itself is removed last, after its children, and ENOENT here again counts as
    // success.
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
    return ok;
}

// Gives the object open at `fd` (O_PATH, not followed) to uid:gid, then, for a folder, everything in it
// when `recursive`.
// Returns the errno of the first failure, 0 when none.
int chownHeld(const Fd& fd, uid_t uid, gid_t gid, bool recursive) {
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return errno;
    // A non-folder with more than one hard link is refused with EMLINK before anything changes,
    // since its other names share the same object.
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && st.st_nlink > 1) return EMLINK;
    int first = 0;
    // AT_EMPTY_PATH acts on the object the descriptor holds, and AT_SYMLINK_NOFOLLOW keeps a held
    // link from being followed. A failure is remembered, but the children are still processed.
    if (::fchownat(fd.get(), "", uid, gid, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) first = errno;
    if (!recursive || !S_ISDIR(st.st_mode)) return first;
    Result<std::vector<std::string>> names = entriesOf(fd.get(), "");
    // When listing fails, an earlier chown error takes precedence over the listing's errno.
    if (!names) return first ? first : names.error().sysErrno;
    for (const std::string& name : *names) {
        Fd child(::openat(fd.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const int err = child.get() < 0 ? errno : chownHeld(child, uid, gid, true);
        // A child that is gone by the time it is opened (ENOENT) does not count; only the first
        // real error is kept, and the walk goes on.
        if (first == 0 && err != ENOENT) first = err;
    }
    return first;
}

}  // namespace

Result<InFolder> openFolder(std::string_view devicePath) {
    std::shared_ptr<const Device::RootDescriptor> root = Device::sharedRootDescriptor();
    if (!root) return Error(ErrorCode::NoRoot, 0, std::string(devicePath));
    const std::vector<std::string_view> parts = splitSkippingEmpty(devicePath, '/');
    // "" and "/" give no parts and are refused, as is a relative path. Empty components are
    // skipped by the split, so "/a//b" walks a and then b.
    if (parts.empty() || devicePath.front() != '/')
        return Error::make(ErrorCode::Refused, std::string(devicePath), "not a path below the root");
    for (std::string_view part : parts) {
        if (part == "." || part == "..")
            return Error::make(ErrorCode::Refused, std::string(devicePath), "holds \".\" or \"..\"");
    }
    // The walk works on a duplicate of the root descriptor, so replacing the walk's Fd never
    // closes the shared root.
    Fd folder(::fcntl(root->fd, F_DUPFD_CLOEXEC, 0));
    if (folder.get() < 0) return failure("open", devicePath, errno);
    // Every part but the last is entered, and the last is returned only by name, so each caller
    // chooses how to open it: "/var/run/edge" opens var and then run and returns "edge".
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        Fd next(::openat(folder.get(), std::string(parts[i]).c_str(), kFolderFlags));
        if (next.get() < 0) {
            // A link where a folder must be is what this walk exists to refuse.
            const int err = errno;
            if (err == ELOOP || err == ENOTDIR)
                return Error(ErrorCode::Refused, err, std::string(devicePath), "a link or file on the way");
            return failure("open", devicePath, err);
        }
        folder = std::move(next);
    }
    return InFolder{std::move(folder), std::string(parts.back())};
}

Result<void> removeAll(std::string_view devicePath) {
    Result<InFolder> at = openFolder(devicePath);
    // A missing folder on the way means nothing to remove, so NotFound counts as success.
    if (!at) return at.error().code == ErrorCode::NotFound ? Result<void>() : at.error().during("remove");
    if (!removeTree(at->folder.get(), at->name)) return failure("remove", devicePath, errno);
    return Result<void>::success();
}

Result<void> removeEntries(std::string_view folder) {
    Result<InFolder> at = openFolder(folder);
    if (!at) return at.error().during("empty");
    Fd inner(::openat(at->folder.get(), at->name.c_str(), kFolderFlags));
    if (inner.get() < 0) {
        const int err = errno;
        if (err == ELOOP || err == ENOTDIR)
            return Error(ErrorCode::Refused, err, std::string(folder), "a link or not a folder")
                .during("empty");
        return failure("empty", folder, err);
    }
    ASSIGN_OR_RETURN(names, entriesOf(inner.get(), folder));
    bool ok = true;
    for (const std::string& name : names) {
        // Every name starting with '.' is kept, not only "." and "..", and all other entries are
        // attempted even after a failure.
        if (name.front() != '.') ok = removeTree(inner.get(), name) && ok;
    }
    if (!ok) return failure("empty", folder, errno);
    return Result<void>::success();
}

Result<void> chown(std::string_view devicePath, uid_t uid, gid_t gid, bool recursive) {
    Result<InFolder> at = openFolder(devicePath);
    if (!at) return at.error().during("chown");
    // The entry is opened without following, so a link named by the path has its own ownership
    // changed rather than its target's.
    Fd top(::openat(at->folder.get(), at->name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (top.get() < 0) return failure("chown", devicePath, errno);
    if (const int err = chownHeld(top, uid, gid, recursive); err != 0)
        return failure("chown", devicePath, err);
    return Result<void>::success();
}

Result<void> chmod(std::string_view devicePath, mode_t mode) {
    Result<InFolder> at = openFolder(devicePath);
    if (!at) return at.error().during("chmod");
    // From a path, hard-linked files are always refused; a caller holding its own InFolder can
    // pass false to chmodEntry instead.
    return chmodEntry(*at, devicePath, mode, true);
}

Result<void> chmodEntry(const InFolder& at, std::string_view devicePath, mode_t mode, bool refuseHardLinks) {
    Fd fd(::openat(at.folder.get(), at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return failure("chmod", devicePath, errno);
    // A link at the name is refused with ELOOP rather than changed.
    if (S_ISLNK(st.st_mode)) return failure("chmod", devicePath, ELOOP);
    if (refuseHardLinks && !S_ISDIR(st.st_mode) && st.st_nlink > 1)
        return failure("chmod", devicePath, EMLINK);
    // fchmod does not take an O_PATH descriptor; the descriptor's own entry in /proc names exactly the object
    // held, whatever happens to the name meanwhile.
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (::chmod(self.c_str(), mode) != 0) return failure("chmod", devicePath, errno);
    return Result<void>::success();
}

Result<Fd> openProgram(std::string_view devicePath) {
    Result<InFolder> at = openFolder(devicePath);
    if (!at) return at.error().during("run");
    Fd fd(::openat(at->folder.get(), at->name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return failure("run", devicePath, errno);
    // Only a regular file is accepted; a link at the name is opened as itself and so fails this
    // test too. The caller receives the descriptor, so the file it gets is the one that was
    // checked.
    if (!S_ISREG(st.st_mode))
        return Error::make(ErrorCode::Refused, std::string(devicePath), "not a program file").during("run");
    return fd;
}

}  // namespace foundation::files::strict
