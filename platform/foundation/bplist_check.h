// Structural check of a binary property list before it reaches the library's parser, which trusts offsets,
// counts and references and has crashed on odd input.
#pragma once
#include <string_view>

namespace foundation::plist {

// True when every object reachable from the top one lies inside the buffer, references stay in range, no
// container contains itself, nesting stays shallow and the expanded value stays small.
bool binaryLooksSound(std::string_view bytes);

}  // namespace foundation::plist
