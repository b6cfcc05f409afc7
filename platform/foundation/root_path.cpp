// Depends on nothing else of the platform, so the stand-in libraries build it in as well.
#include "foundation/root_path.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <vector>

#include "foundation/strings.h"

namespace foundation::files {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit: a loop of links ends in ELOOP
std::atomic<bool> walkOnly{false};

Error noRoot(std::string_view devicePath) {
    return {ErrorCode::NoRoot, 0, std::string(devicePath)};
}

// Lexical clean-up of a path: components joined by single slashes, "." dropped, ".." taking away the
// previous component and never climbing above the start. Gives "" for the top.
std::string cleanComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    for (std::string_view part : splitSkippingEmpty(path, '/')) {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (part != ".") {
            parts.push_back(part);
        }
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

// Components of a link's target as written: "." and empty ones dropped, ".." kept for the walk to take.
std::deque<std::string> componentsOf(std::string_view text) {
    std::deque<std::string> parts;
    for (std::string_view part : splitSkippingEmpty(text, '/'))
        if (part != ".") parts.emplace_back(part);
    return parts;
}

std::string joined(const std::vector<std::string>& names) {
    if (names.empty()) return "/";
    std::string out;
    for (const std::string& name : names) out += "/" + name;
    return out;
}

long rawOpenat2(int dirfd, const char* path, int flags, mode_t mode) {
    open_how how{};
    how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode : 0;
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    for (int attempt = 0;; ++attempt) {
        long fd = ::syscall(SYS_openat2, dirfd, path, &how, sizeof how);
        // EAGAIN: a rename elsewhere raced with the resolution; the kernel asks for another try.
        if (fd >= 0 || (errno != EAGAIN && errno != EINTR) || attempt == 16) return fd;
    }
}

bool haveOpenat2() {
    static const bool have = [] {
        long fd = rawOpenat2(AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0);
        if (fd >= 0) ::close(static_cast<int>(fd));
        return fd >= 0;
    }();
    return have && !walkOnly.load();
}

// One resolution in progress: the folders from the root down to where it stands, open as O_PATH, and their
// names. The root's descriptor is borrowed, the others owned.
class Walk {
  public:
    explicit Walk(int root) : root_(root) {}

    int top() const { return folders_.empty() ? root_ : folders_.back().get(); }
    const std::vector<std::string>& names() const { return names_; }
    std::deque<std::string>& pending() { return pending_; }
    // The descriptor of the place reached (a duplicate of the root's when nothing was walked).
    Fd takeTop() {
        if (folders_.empty()) return Fd(::fcntl(root_, F_DUPFD_CLOEXEC, 0));
        Fd fd = std::move(folders_.back());
        folders_.pop_back();
        names_.pop_back();
        return fd;
    }

    // Resolves the pending components; a link as the last one is followed only when `followLast`. Returns 0,
    // or the errno of the component where it stopped, which then heads pending().
    int run(bool followLast, bool* lastIsLink = nullptr) {
        while (!pending_.empty()) {
            std::string name = std::move(pending_.front());
            pending_.pop_front();
            const bool last = pending_.empty();
            if (name == "..") {
                if (!folders_.empty()) {
                    folders_.pop_back();
                    names_.pop_back();
                }
                continue;
            }
            Fd fd(::openat(top(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat st;
            if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return stop(std::move(name), errno);
            if (S_ISLNK(st.st_mode) && last && lastIsLink) *lastIsLink = true;
            if (S_ISLNK(st.st_mode) && (!last || followLast)) {
                if (++links_ > kMaxLinks) return stop(std::move(name), ELOOP);
                char target[4096];
                ssize_t n = ::readlinkat(fd.get(), "", target, sizeof target);
                if (n <= 0 || n == static_cast<ssize_t>(sizeof target))
                    return stop(std::move(name), n == 0 ? ENOENT : n < 0 ? errno : ENAMETOOLONG);
                std::string_view text(target, static_cast<size_t>(n));
                if (text.front() == '/') {
                    folders_.clear();
                    names_.clear();
                }
                std::deque<std::string> parts = componentsOf(text);
                pending_.insert(pending_.begin(), parts.begin(), parts.end());
                if (lastIsLink) *lastIsLink = false;
                continue;
            }
            if (!last && !S_ISDIR(st.st_mode)) return stop(std::move(name), ENOTDIR);
            folders_.push_back(std::move(fd));
            names_.push_back(std::move(name));
        }
        return 0;
    }

  private:
    int stop(std::string name, int err) {
        pending_.push_front(std::move(name));
        return err;
    }

    int root_;
    std::vector<Fd> folders_;
    std::vector<std::string> names_;
    std::deque<std::string> pending_;
    int links_ = 0;
};

// The walk's stand-in for openat2: resolve everything, then open the last component with the wanted flags
// from its folder, never following it there (a link put in its place meanwhile fails, and the walk is done
// again).
Result<Fd> openByWalk(int root, std::string_view devicePath, const std::string& inside, int flags,
                      mode_t mode) {
    const bool follow = !(flags & O_NOFOLLOW);
    for (int attempt = 0; attempt < 4; ++attempt) {
        Walk walk(root);
        walk.pending() = componentsOf(inside);
        int err = walk.run(follow);
        if (err == ENOENT && walk.pending().size() == 1 && (flags & O_CREAT)) {
            Fd fd(::openat(walk.top(), walk.pending().front().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
            if (fd.get() >= 0) return fd;
            if (errno == ELOOP && follow) continue;
            return Error::fromErrno(errno, std::string(devicePath));
        }
        if (err != 0) return Error::fromErrno(err, std::string(devicePath));
        if (walk.names().empty() || (flags & O_PATH)) {
            Fd fd = walk.takeTop();
            if (flags & O_PATH) return fd;
            Fd reopened(::openat(fd.get(), ".", flags | O_CLOEXEC, mode));
            if (reopened.get() < 0) return Error::fromErrno(errno, std::string(devicePath));
            return reopened;
        }
        const std::string name = walk.names().back();
        Fd object = walk.takeTop();
        Fd fd(::openat(walk.top(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.get() >= 0) return fd;
        if ((errno == ELOOP || errno == ENOTDIR) && follow) continue;
        return Error::fromErrno(errno, std::string(devicePath));
    }
    return Error::fromErrno(ELOOP, std::string(devicePath));
}

// The path relative to the root for openat2: "" (the root itself) becomes ".".
std::string relative(const std::string& inside) {
    return inside.empty() ? std::string(".") : inside.substr(1);
}

}  // namespace

std::string cleanDevicePath(std::string_view devicePath) {
    // The system calls stop at a NUL byte; cut there first, or "..\0" would pass as a name and act as "..".
    return cleanComponents(devicePath.substr(0, devicePath.find('\0')));
}

Result<Fd> openAt(int root, std::string_view devicePath, int flags, mode_t mode) {
    if (root < 0) return noRoot(devicePath);
    const std::string inside = cleanDevicePath(devicePath);
    if (!haveOpenat2()) return openByWalk(root, devicePath, inside, flags, mode);
    long fd = rawOpenat2(root, relative(inside).c_str(), flags, mode);
    if (fd < 0) return Error::fromErrno(errno, std::string(devicePath));
    return Fd(static_cast<int>(fd));
}

Result<InFolder> openFolderAt(int root, std::string_view devicePath) {
    const std::string inside = cleanDevicePath(devicePath);
    if (inside.empty()) return Error{ErrorCode::Refused, 0, std::string(devicePath)};
    const size_t slash = inside.rfind('/');
    const std::string folderPath = inside.substr(0, slash);
    Result<Fd> folder = openAt(root, folderPath.empty() ? "/" : folderPath, O_PATH | O_DIRECTORY);
    if (!folder) return Error{folder.error().code, folder.error().sysErrno, std::string(devicePath)};
    return InFolder{std::move(*folder), inside.substr(slash + 1)};
}

Result<ResolvedPath> resolveAt(int root, std::string_view devicePath, bool followLast) {
    if (root < 0) return noRoot(devicePath);
    Walk walk(root);
    walk.pending() = componentsOf(cleanDevicePath(devicePath));
    ResolvedPath resolved;
    int err = walk.run(followLast, &resolved.lastIsLink);
    if (err == ELOOP) return Error{ErrorCode::Refused, ELOOP, std::string(devicePath)};
    // What could not be resolved (missing, not a folder, not searchable) stays as text; its ".." are taken
    // away as text, so it cannot climb out either.
    std::vector<std::string> names = walk.names();
    for (std::string& name : walk.pending()) {
        if (name != "..") {
            names.push_back(std::move(name));
        } else if (!names.empty()) {
            names.pop_back();
        }
    }
    resolved.devicePath = joined(names);
    return resolved;
}

namespace testing {
void useWalkOnly(bool on) {
    walkOnly = on;
}
}  // namespace testing

}  // namespace foundation::files
