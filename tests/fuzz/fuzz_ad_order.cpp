// libFuzzer entry for ad order inputs.
#include "ad_order_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::exerciseAdOrder(data, size);
    return 0;
}
