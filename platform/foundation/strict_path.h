// What the commands of the system do to a device root other than "/", done on descriptors with no link
// followed at any step: each folder of a path is opened from the root's descriptor with
// O_PATH|O_DIRECTORY|O_NOFOLLOW, one component at a time, and every change acts on a name inside such a
// folder or on a descriptor opened without following. A link anywhere on the way stops the operation
// (Refused, ELOOP or ENOTDIR); a folder swapped for a link while the operation runs is never entered.
#pragma once
#include <sys/types.h>

#include <string_view>

#include "root_path.h"

namespace foundation::files::strict {

// The folder holding the last component, walked as above, with that component's name. Paths are device paths
// as the system writes them; "." and ".." are refused, as is the root itself.
[[nodiscard]] Result<InFolder> openFolder(std::string_view devicePath);

// rm -rf PATH: the entry and, when it is a folder, everything in it; a link is removed as a link. A missing
// entry is success.
Result<void> removeAll(std::string_view devicePath);
// rm -rf FOLDER/*: every entry of the folder whose name does not start with ".", as the shell's pattern
// would pick them.
Result<void> removeEntries(std::string_view folder);
// chown [-R]: the entry (and with `recursive` everything under it) given to `uid`:`gid`. Links are changed
// themselves, never what they name; a file with more than one hard link is left alone (it may be a file from
// outside the root linked in). Carries on past an entry it cannot change and reports the first failure.
Result<void> chown(std::string_view devicePath, uid_t uid, gid_t gid, bool recursive);
// chmod MODE PATH: refused on a link and on a file with more than one hard link, as above.
Result<void> chmod(std::string_view devicePath, mode_t mode);
// The mode of the entry `at` names set on the object itself, held open meanwhile: never through a link, and
// with `refuseHardLinks` never on a file that has other names. The file layer's own chmod uses it too.
Result<void> chmodEntry(const InFolder& at, std::string_view devicePath, mode_t mode, bool refuseHardLinks);
// A program to start by its descriptor (O_PATH, close-on-exec): a regular file, not a link.
[[nodiscard]] Result<Fd> openProgram(std::string_view devicePath);

}  // namespace foundation::files::strict
