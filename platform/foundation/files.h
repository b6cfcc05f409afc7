// File operations on device paths. Every path is resolved inside the device root (root_path.h): no link in
// the root leads out of it. Every write that replaces a file is whole-file and atomic.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "root_path.h"

namespace foundation::files {

bool exists(std::string_view devicePath);  // anything at the name, a link included (not followed)
bool isDirectory(std::string_view devicePath);
// Names (not paths) of the entries, in the order the file system gives them, without "." and "..". A folder
// that is missing or cannot be read is an error, never an empty list.
[[nodiscard]] Result<std::vector<std::string>> list(std::string_view devicePath);
// The same for a folder already open for reading at `folder` (taken over and closed).
[[nodiscard]] Result<std::vector<std::string>> namesIn(Fd folder, std::string_view devicePath);
// For callers that only show or offer what a folder holds: its names, or none when it cannot be listed
// (logged, unless the folder is simply missing). Never for a caller that writes anything from the result.
std::vector<std::string> listForShowing(std::string_view devicePath);

// The whole file, or why it could not be read: NotFound, Permission, IO (a folder, a failing disk), Refused
// (not a regular file: a FIFO or device there is never waited on), NoRoot.
Result<std::string> read(std::string_view devicePath);
// The same inside the root folder open at `rootFd` (root_path.h), for a device other than the shared one.
Result<std::string> readAt(int rootFd, std::string_view devicePath);
// Temporary file in the same directory, written, flushed and synced, renamed over the target, directory
// synced. `mode` applies to the new file; by default the old file's mode is kept (0644 for a new file). A
// link at the target's name is replaced, never written through; the temporary file is made with
// O_EXCL|O_NOFOLLOW. Temporaries of the same target that a killed writer left behind (".NAME.tmp-XXXXXXXX",
// unlocked and a minute old) are removed on the way.
Result<void> writeAtomic(std::string_view devicePath, std::string_view bytes,
                         std::optional<mode_t> mode = {});
// The same inside the root folder open at `rootFd`, without the log line.
Result<void> writeAtomicAt(int rootFd, std::string_view devicePath, std::string_view bytes,
                           std::optional<mode_t> mode = {});

// Creates or replaces a file in a folder others may write to ("/tmp", "/var/mobile"), for the tools and steps
// that run as root: the file is made anew under a temporary name with O_CREAT|O_EXCL|O_NOFOLLOW, written,
// given its owner and mode on the open descriptor, then renamed over whatever is at the name (a folder there
// is refused). A link or a file someone planted there is never followed or reused, and a file whose write,
// chown or chmod fails never appears.
struct Owner {
    uid_t uid;
    gid_t gid;
};
Result<void> createFresh(std::string_view devicePath, std::string_view bytes = {}, mode_t mode = 0644,
                         std::optional<Owner> owner = {});
// An empty file made the same way.
inline Result<void> createEmpty(std::string_view devicePath) {
    return createFresh(devicePath);
}

Result<void> remove(std::string_view devicePath);     // a file, a link or an empty directory
Result<void> removeAll(std::string_view devicePath);  // recursively; never follows a link out of the tree
// Renames within the root. A link as either last component is the link itself, as rename(2) treats it.
Result<void> rename(std::string_view fromDevicePath, std::string_view toDevicePath);
// Refuses a link as the last component: whoever can plant one must not get to choose what becomes writable.
Result<void> chmod(std::string_view devicePath, mode_t mode);
Result<void> mkdir(std::string_view devicePath, mode_t mode);
Result<void> mkdirs(std::string_view devicePath, mode_t mode = 0755);

// A descriptor open for reading a regular file, resolved inside the root like every other operation, for
// callers that read a large file piece by piece or into a buffer of their own. Fails as read() does.
[[nodiscard]] Result<Fd> openForReading(std::string_view devicePath);
[[nodiscard]] Result<Fd> openForReadingAt(int rootFd, std::string_view devicePath);

}  // namespace foundation::files
