// One libFuzzer program: CAVE_FUZZ_ENTRY names the target's entry point (fuzz/FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return CAVE_FUZZ_ENTRY(data, size);
}
