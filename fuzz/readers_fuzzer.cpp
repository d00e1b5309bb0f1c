// libFuzzer target: the same bytes to the fast OBJ, KXM and PIE readers and to their std::istream
// references; any difference in result, model, messages or stream position is a crash.

#include "readercomparison.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string difference = readercomparison::anyDifference(bytes);
    if (!difference.empty()) {
        std::fprintf(stderr, "readers differ: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
