// Reading and rewriting the hosts file, shared by the start-up block check, the hosts repair and the
// "Apple Killswitch" option. Lines are judged whole, however long; a rewrite goes through the named
// temporary file and is renamed over the hosts file, so there is always a complete hosts file. A blocking
// list has hundreds of thousands of lines: the reader and the rewrites work on the bytes in one pass, never a
// string per line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "foundation/result.h"

namespace togglepane::hosts {

inline constexpr const char* kHostsPath = "/etc/hosts";

// True when some line of the file contains any of `names` anywhere in its text (comments included); false
// when the file cannot be read.
bool fileNamesAny(std::string_view devicePath, const std::vector<std::string>& names);
// The file at `targetPath` without the lines that name any of `names`, written through `temporaryPath` and
// renamed over it. A file that cannot be read is left alone and reported.
foundation::Result<void> rewriteWithoutLinesNaming(std::string_view temporaryPath,
                                                   std::string_view targetPath,
                                                   const std::vector<std::string>& names);
// The file at `targetPath` with `line` (which ends in its line end) added at the end, on a line of its own,
// written through `temporaryPath` and renamed over it. A missing file becomes one of that line; a file that
// is there but cannot be read is left alone and reported.
foundation::Result<void> appendLine(std::string_view temporaryPath, std::string_view targetPath,
                                    std::string_view line);

}  // namespace togglepane::hosts
