// libFuzzer entry for script inputs.
#include "script_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::exerciseScript(data, size);
    return 0;
}
