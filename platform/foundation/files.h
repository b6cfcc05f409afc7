// File operations on device paths. Every write that replaces a file is whole-file and atomic.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "status.h"

namespace foundation::files {

bool exists(std::string_view devicePath);
bool isDirectory(std::string_view devicePath);
// Names (not paths) of the entries, in the order the file system gives them, without "." and "..".
// A missing or unreadable directory gives an empty list.
std::vector<std::string> list(std::string_view devicePath);

std::optional<std::string> read(std::string_view devicePath);
// Temporary file in the same directory, written, flushed and synced, renamed over the target, directory
// synced. `mode` applies to the new file; by default the old file's mode is kept (0644 for a new file).
Status writeAtomic(std::string_view devicePath, std::string_view bytes, std::optional<mode_t> mode = {});
// Opens for writing and closes (creates an empty file when absent, truncates otherwise).
Status createEmpty(std::string_view devicePath);

Status remove(std::string_view devicePath);     // a file or an empty directory
Status removeAll(std::string_view devicePath);  // recursively; never follows a symbolic link out of the tree
Status rename(std::string_view fromDevicePath, std::string_view toDevicePath);
Status chmod(std::string_view devicePath, mode_t mode);
Status mkdir(std::string_view devicePath, mode_t mode);
Status mkdirs(std::string_view devicePath, mode_t mode = 0755);

// Same operations on real paths, for the few callers that already hold one.
Status writeAtomicReal(const std::string& realPath, std::string_view bytes, std::optional<mode_t> mode = {});

// A descriptor open for reading, for callers that read a large file piece by piece or into a buffer of their
// own; -1 with errno set when the file cannot be opened. The caller closes it.
int openForReading(std::string_view devicePath);

}  // namespace foundation::files
