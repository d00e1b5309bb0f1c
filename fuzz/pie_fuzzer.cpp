// The Pie load path on arbitrary bytes, and every save of what it loads.
#include "modelroundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzing::loadAndSaveEverywhere(ModelFileType::Pie, data, size);
}
