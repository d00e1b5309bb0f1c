// The glTF load path (.gltf text and .glb alike) on arbitrary bytes, and every save of what
// it loads.
#include "modelfuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzModelInput(ModelFileType::Glb, data, size);
}
