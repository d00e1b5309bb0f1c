#include "pie/pieload.h"

#include "pie/piecheck.h"
#include "pie/piemodel.h"

#include <iostream>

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

} // namespace

bool loadPieModel(std::istream& in, KXM& model)
{
    if (pieVersion(in) >= 3) {
        Pie3Model pie;
        if (!pie.read(in) || !isConvertible(pie))
            return false;
        model = KXM(pie);
        return true;
    }
    // Version 2 and everything else: text that does not start like PIE is left to the
    // version-2 reader to refuse.
    Pie2Model pie;
    if (!pie.read(in) || !isConvertible(pie))
        return false;
    model = KXM(Pie3Model(pie));
    return true;
}
