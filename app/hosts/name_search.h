// Finding host names in large blocks of text (a blocking list of hundreds of thousands of lines): a
// vectorised search that looks at sixteen or thirty-two positions at a time, without allocating.
#pragma once
#include <cstddef>
#include <string_view>

namespace togglepane::hosts {

// Offset of the first occurrence of `name` in `text` at or after `from`; npos when there is none. An empty
// name is never found.
std::size_t findName(std::string_view text, std::string_view name, std::size_t from = 0);

}  // namespace togglepane::hosts
