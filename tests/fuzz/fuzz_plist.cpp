// libFuzzer entry for property-list parsing.
#include "plist_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::exercisePlist(data, size);
    return 0;
}
