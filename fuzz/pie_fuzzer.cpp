// The PIE load path on arbitrary bytes, and every save of what it loads.
#include "modelfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzModelInput(ModelFileType::Pie, data, size);
}
