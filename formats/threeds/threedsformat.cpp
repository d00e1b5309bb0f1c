/*
 * Fits the 3DS reader and writer to the signatures of the format table, checking the model before
 * a writer is handed out.
 */
#include "threeds/threedsformat.h"

#include "threeds/threedsexport.h"
#include "threeds/threedsreading.h"

bool readThreeDsModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    return readThreeDs(input.stream, model, report);
}

ModelWriter prepareThreeDsWriter(const KXM& model, const std::vector<SideFile>&, const SaveOptions&, SaveReport& report)
{
    // The returned writer refers to model, so the model must outlive it and stay as checked.
    report.error = threeDsSaveProblem(model);
    if (!report.error.empty())
        return ModelWriter();
    // Checked just now: the writer does not check again.
    return [&model](std::ostream& out, SaveReport& writeReport) {
        return writeThreeDsModel(model, out) || writeReport.fail("lib3ds cannot write the model");
    };
}
