#include "pie/pieload.h"

#include "io/inputlimits.h"
#include "pie/piecheck.h"
#include "pie/piememory.h"
#include "pie/piemodel.h"

#include <optional>

namespace {

template <typename Model>
bool isConvertible(const Model& pie, LoadReport& report)
{
    const std::string problem = pieLoadProblem(pie);
    return problem.empty() || report.fail(problem, "loadModelFile");
}

// Whether the meshes of the model fit the memory a file of inputBytes may take.
bool fitsMemory(const Pie3Model& pie, std::optional<std::uint64_t> inputBytes, LoadReport& report)
{
    const std::uint64_t needed = pieMeshBytesBound(pie);
    if (!inputBytes || needed <= modelMemoryBudget(*inputBytes))
        return true;
    return report.fail("the meshes would take up to " + std::to_string(needed >> 20)
                           + " MiB, more than a file of this size may take",
                       "loadModelFile");
}

} // namespace

bool loadPieModel(std::istream& in, KXM& model, LoadReport& report)
{
    const std::optional<std::uint64_t> inputBytes = bytesLeft(in);
    const std::streampos start = in.tellg();
    const int version = pieVersion(in);
    if (version >= 3) {
        Pie3Model pie;
        if (!pie.read(in, report) || !isConvertible(pie, report) || !fitsMemory(pie, inputBytes, report))
            return false;
        model = KXM(pie);
        model.gameData().pieVersion = static_cast<unsigned>(version);
        return true;
    }
    // Version 2 and everything else: text that does not start like PIE is left to the
    // version-2 reader to refuse, from its start, so that its message names what is there.
    if (version < 0 && start != std::streampos(-1)) {
        in.clear();
        in.seekg(start);
    }
    Pie2Model pie;
    if (!pie.read(in, report) || !isConvertible(pie, report))
        return false;
    const Pie3Model upgraded(pie);
    if (!fitsMemory(upgraded, inputBytes, report))
        return false;
    model = KXM(upgraded);
    model.gameData().pieVersion = 2;
    return true;
}
