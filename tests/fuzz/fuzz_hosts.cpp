// libFuzzer entry for hosts inputs.
#include "hosts_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::exerciseHosts(data, size);
    return 0;
}
