#include "pie/pieformat.h"

#include "pie/pieload.h"
#include "pie/piemodel.h"
#include "pie/piesavecheck.h"

#include <memory>

bool readPieModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    return loadPieModel(input.stream, model, report);
}

ModelWriter preparePieWriter(const KXM& model, const std::vector<SideFile>&, SaveReport& report)
{
    // The save check converts the model anyway; the writer writes that conversion.
    auto converted = std::make_shared<Pie3Model>();
    report.error = pieSaveProblem(model, *converted);
    if (!report.error.empty())
        return ModelWriter();
    return [converted](std::ostream& out, SaveReport&) {
        converted->write(out);
        return true;
    };
}

bool isPieWrittenAsRead(std::istream& file)
{
    return pieVersion(file) == 3;
}
