#include "foundation/file_placement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "foundation/file_faults.h"
#include "foundation/root_path.h"

namespace foundation::files {

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kRandomLetters = 8;
// A temporary file is only taken for abandoned when no writer holds its lock and it has not been written to
// for this long. The lock alone says whether its writer lives, except in the moment between the file's
// creation and its locking; the age covers that moment with a wide margin.
constexpr time_t kAbandonedAfterSeconds = 60;

Error errnoFailure(std::string_view what, std::string_view path, int err) {
    return Error::fromErrno(err, std::string(path)).during(std::string(what));
}

bool writeAll(int fd, std::string_view name, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = faults::checked::write(fd, name, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A name for a temporary file that nobody can guess ahead of us.
std::string temporaryName(const std::string& base) {
    unsigned char random[kRandomLetters] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without the kernel's randomness the name is only less hard to guess; O_EXCL still refuses a plant.
        for (unsigned char& r : random) r = static_cast<unsigned char>(std::rand());
    }
    std::string name = "." + base + ".tmp-";
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    return name;
}

// A temporary file left by a writer that died: a regular file whose lock nobody holds, untouched for a while.
// Opened without following a link and without blocking (a FIFO given the name is no temporary of ours).
bool abandoned(int folder, const char* entry, time_t now) {
    Fd fd(::openat(folder, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (now - st.st_mtime < kAbandonedAfterSeconds) return false;
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

// Removes the temporaries of `name` that writers killed mid-way left in `folder`; nothing else is touched.
// Best effort: one that cannot be removed now is tried again at the next write.
void removeAbandonedTemporaries(int folder, const std::string& name) {
    Fd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing.get() < 0) return;
    DIR* dir = ::fdopendir(listing.get());
    if (!dir) return;
    listing.release();
    std::vector<std::string> candidates;
    while (dirent* entry = ::readdir(dir))
        if (isTemporaryOf(entry->d_name, name)) candidates.emplace_back(entry->d_name);
    ::closedir(dir);
    const time_t now = ::time(nullptr);
    for (const std::string& entry : candidates)
        if (abandoned(folder, entry.c_str(), now)) (void)::unlinkat(folder, entry.c_str(), 0);
}

// Makes the temporary file, locked for as long as this writer lives: a later writer of the same name sees
// the lock and leaves it alone.
Fd createTemporary(int folder, const std::string& name, std::string* temporary) {
    Fd fd;
    for (int attempt = 0; attempt < 8 && fd.get() < 0; ++attempt) {
        *temporary = temporaryName(name);
        fd.reset(faults::checked::openat(folder, temporary->c_str(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0 && errno != EEXIST) break;
    }
    if (fd.get() >= 0)
        (void)::flock(fd.get(), LOCK_EX);  // a file system without locks still gets the age rule
    return fd;
}

}  // namespace

bool isTemporaryOf(std::string_view entry, std::string_view name) {
    const std::string prefix = "." + std::string(name) + ".tmp-";
    if (entry.size() != prefix.size() + kRandomLetters || entry.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : entry.substr(prefix.size()))
        if (std::strchr(kLetters, c) == nullptr || c == '\0') return false;
    return true;
}

Result<void> placeFile(int folder, const std::string& name, std::string_view devicePath,
                       std::string_view bytes, const Placement& placement) {
    removeAbandonedTemporaries(folder, name);
    std::string temp;
    Fd fd = createTemporary(folder, name, &temp);
    if (fd.get() < 0) return errnoFailure("create temporary file for", devicePath, errno);
    auto fail = [&](std::string_view what) {
        int err = errno;
        ::unlinkat(folder, temp.c_str(), 0);
        return errnoFailure(what, devicePath, err);
    };
    if (!writeAll(fd.get(), temp, bytes)) return fail("write");
    // Owner before mode: a change of owner clears the set-id bits.
    if (placement.owner && ::fchown(fd.get(), placement.owner->uid, placement.owner->gid) != 0 &&
        placement.ownerRequired)
        return fail("chown");
    if (::fchmod(fd.get(), placement.mode) != 0) return fail("chmod");
    if (placement.sync && faults::checked::fsync(fd.get(), temp) != 0) return fail("sync");
    // Renamed while still open and locked, so no later writer can take it for abandoned before it is in
    // place.
    if (faults::checked::renameat(folder, temp.c_str(), folder, name.c_str()) != 0)
        return fail("rename over");
    if (::close(fd.release()) != 0) return errnoFailure("close", devicePath, errno);
    if (!placement.sync) return Result<void>::success();

    // The rename is durable only once the directory itself is on disk.
    Fd dirFd(faults::checked::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0 || faults::checked::fsync(dirFd.get(), ".") != 0) {
        // The new contents are in place; only durability across a power loss is in doubt.
        if (errno != EINVAL && errno != EROFS && errno != EACCES)
            return errnoFailure("sync directory of", devicePath, errno);
    }
    return Result<void>::success();
}

}  // namespace foundation::files
