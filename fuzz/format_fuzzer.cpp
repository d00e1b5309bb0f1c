// The load path of the format whose folders ORVA_FUZZ_FOLDER names ("pie"), on arbitrary
// bytes, and every save of what it loads. fuzz/CMakeLists.txt builds one per folder of seeds.
#include "modelfuzzing.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ModelFormat* const format = modelFormatOfFolder(ORVA_FUZZ_FOLDER);
    if (!format) {
        std::fprintf(stderr, "no format of the table has the folder %s\n", ORVA_FUZZ_FOLDER);
        std::abort();
    }
    return fuzzModelInput(format->type, data, size);
}
