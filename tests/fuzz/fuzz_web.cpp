// libFuzzer entry for web inputs.
#include "web_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::exerciseWeb(data, size);
    return 0;
}
