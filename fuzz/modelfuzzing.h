#pragma once

#include "modelroundtrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The body of the model fuzzers: a fault of the load-and-save round stops the run with its
// description on stderr, so libFuzzer keeps the input.
inline int fuzzModelInput(ModelFileType type, const std::uint8_t* data, std::size_t size)
{
    const std::string fault = roundtrip::loadAndSaveFault(type, std::string(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
