#include "pie/pieload.h"

#include "inputlimits.h"
#include "pie/piecheck.h"
#include "pie/piememory.h"
#include "pie/piemodel.h"

#include <iostream>
#include <optional>

namespace {

template <typename Model>
bool isConvertible(const Model& pie)
{
    const std::string problem = pieLoadProblem(pie);
    if (problem.empty())
        return true;
    std::cerr << "loadModelFile - " << problem << '\n';
    return false;
}

// Whether the meshes of the model fit the memory a file of inputBytes may take.
bool fitsMemory(const Pie3Model& pie, std::optional<std::uint64_t> inputBytes)
{
    const std::uint64_t needed = pieMeshBytesBound(pie);
    if (!inputBytes || needed <= modelMemoryBudget(*inputBytes))
        return true;
    std::cerr << "loadModelFile - the meshes would take up to " << (needed >> 20)
              << " MiB, more than a file of this size may take\n";
    return false;
}

} // namespace

bool loadPieModel(std::istream& in, KXM& model)
{
    const std::optional<std::uint64_t> inputBytes = bytesLeft(in);
    const std::streampos start = in.tellg();
    const int version = pieVersion(in);
    if (version >= 3) {
        Pie3Model pie;
        if (!pie.read(in) || !isConvertible(pie) || !fitsMemory(pie, inputBytes))
            return false;
        model = KXM(pie);
        return true;
    }
    // Version 2 and everything else: text that does not start like PIE is left to the
    // version-2 reader to refuse, from its start, so that its message names what is there.
    if (version < 0 && start != std::streampos(-1)) {
        in.clear();
        in.seekg(start);
    }
    Pie2Model pie;
    if (!pie.read(in) || !isConvertible(pie))
        return false;
    const Pie3Model upgraded(pie);
    if (!fitsMemory(upgraded, inputBytes))
        return false;
    model = KXM(upgraded);
    return true;
}
