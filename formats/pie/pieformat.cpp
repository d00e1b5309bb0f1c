/*
 * Ties PIE reading, writing and recognition to the table of formats. Reading is handed straight to
 * loadPieModel, while saving takes two steps: a prepare function runs the save check, which also
 * fills the converted model, and returns a writer to be called later with the output stream. When
 * the check reports a problem, the error goes into the report and the writer returned is empty.
 * The other functions answer from the file's version or its opening text.
 */
#include "pie/pieformat.h"

#include "contentstart.h"
#include "pie/pielayout.h"
#include "pie/pieload.h"
#include "pie/piemodel.h"
#include "pie/piesavecheck.h"

#include <memory>

namespace {

// The save check converts the model anyway; the writer writes that conversion, or with
// keepLayout and a model read from a file of this version, the model in that file's layout.
template <typename PieModel, std::string (*saveProblem)(const KXM&, PieModel&)>
ModelWriter prepareWriterOf(const KXM& model, const SaveOptions& options, SaveReport& report)
{
    auto converted = std::make_shared<PieModel>();
    report.error = saveProblem(model, *converted);
    if (!report.error.empty())
        return ModelWriter();
    auto layout = std::dynamic_pointer_cast<const PieLayout>(model.fileLayout());
    // The cast gives null when the model has no layout or one of another type; such models take
    // the plain conversion below.
    if (options.keepLayout && layout && layout->version == converted->version()) {
        // The conversion and the layout are shared with the writer, but the model is held by
        // reference and must outlive it.
        return [converted, layout, &model](std::ostream& out, SaveReport&) {
            writePieWithLayout(out, *layout, model, *converted);
            return true;
        };
    }
    return [converted](std::ostream& out, SaveReport&) {
        converted->write(out);
        return true;
    };
}

} // namespace

bool readPieModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    return loadPieModel(input.stream, model, report, input.keepLayout);
}

ModelWriter preparePieWriter(const KXM& model, const std::vector<SideFile>&, const SaveOptions& options,
                             SaveReport& report)
{
    return prepareWriterOf<Pie3Model, pieSaveProblem>(model, options, report);
}

ModelWriter preparePie2Writer(const KXM& model, const std::vector<SideFile>&, const SaveOptions& options,
                              SaveReport& report)
{
    return prepareWriterOf<Pie2Model, pie2SaveProblem>(model, options, report);
}

bool isPieWrittenAsRead(std::istream& file)
{
    return pieVersion(file) == 3;
}

bool isPie2WrittenAsRead(std::istream& file)
{
    return pieVersion(file) == 2;
}

bool isPieContent(const std::string& head, std::uint64_t)
{
    return startsWithWord(head, "PIE");
}

std::string pieVersionChange(std::istream& file)
{
    if (pieVersion(file) != 2)
        return {};
    return "is PIE 2; it will be written as PIE 3 (page size 256 256 becomes 0 0)";
}
