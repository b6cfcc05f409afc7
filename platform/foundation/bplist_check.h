// Structural check of a binary property list before it reaches the library's parser, which trusts offsets,
// counts and references and has crashed on odd input.
#pragma once
#include <string_view>

namespace foundation::plist {

// True when every object reachable from the top one lies inside the buffer, references stay in range, no
// container contains itself, nesting stays shallow and the expanded value stays small. `writesAsRead`, when
// given, tells whether every text is plain (ASCII without a NUL byte, or UTF-16 without surrogates or U+0000)
// and no object is a uid.
bool binaryLooksSound(std::string_view bytes, bool* writesAsRead = nullptr);

}  // namespace foundation::plist
