// Reading and rewriting the hosts file, shared by the start-up block check, the hosts repair and the
// "Apple Killswitch" option. Lines are judged whole, however long; a rewrite goes through the named
// temporary file and is renamed over the hosts file, so there is always a complete hosts file.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/status.h"

namespace togglepane::hosts {

inline constexpr const char* kHostsPath = "/etc/hosts";

// The file's lines, each with its line end ("\n") when it had one; nullopt when it cannot be read.
std::optional<std::vector<std::string>> readLines(std::string_view devicePath);
// True when the line contains any of `names` anywhere in its text (comments included).
bool lineNamesAny(std::string_view line, const std::vector<std::string>& names);
// True when some line of the file names any of `names`; false when the file cannot be read.
bool fileNamesAny(std::string_view devicePath, const std::vector<std::string>& names);
// `lines` without those that name any of `names`.
std::vector<std::string> withoutLinesNaming(const std::vector<std::string>& lines,
                                            const std::vector<std::string>& names);
// The file at `targetPath` without the lines that name any of `names`, written through `temporaryPath` and
// renamed over it, in one pass over the bytes: the same result as readLines, withoutLinesNaming and
// replaceThrough, without a string per line (a blocking list has hundreds of thousands of lines).
foundation::Status rewriteWithoutLinesNaming(std::string_view temporaryPath, std::string_view targetPath,
                                             const std::vector<std::string>& names);
// Writes `lines` to `temporaryPath` (a failure there changes nothing), then renames it over `targetPath`.
foundation::Status replaceThrough(std::string_view temporaryPath, std::string_view targetPath,
                                  const std::vector<std::string>& lines);

}  // namespace togglepane::hosts
