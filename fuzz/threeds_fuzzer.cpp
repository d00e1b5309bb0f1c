// The 3DS import on arbitrary bytes: it must refuse or read a model that passes the load
// checks, and whatever it reads and can save must save and read back.
#include "kxm.h"
#include "loadcheck.h"
#include "streamcapture.h"
#include "threedsexport.h"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StreamCapture errors(std::cerr);
    StreamCapture output(std::cout);
    KXM model;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!model.importFrom3ds(in))
        return 0;
    std::string problem;
    if (!checkLoadedModel(model, problem))
        __builtin_trap();
    if (!threeDsSaveProblem(model).empty())
        return 0;
    std::ostringstream out;
    if (!model.exportTo3DS(out))
        __builtin_trap();
    KXM again;
    std::istringstream written(out.str());
    if (!again.importFrom3ds(written) || again.meshCount() != model.meshCount())
        __builtin_trap();
    return 0;
}
