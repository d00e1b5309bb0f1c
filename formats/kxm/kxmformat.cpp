/*
 * Reads KXM text into a model, and splits saving into a check that may refuse and a returned
 * writer that does the output later.
 */
#include "kxm/kxmformat.h"

#include "contentstart.h"
#include "kxm/kxmreading.h"
#include "kxm/kxmsavecheck.h"
#include "text/textfilelayout.h"

bool readKxmModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    // Taken before readKxm moves the stream, so that the layout step knows where the model's text
    // began.
    const std::streampos start = input.stream.tellg();
    if (!readKxm(input.stream, model, report))
        return false;
    if (input.keepLayout)
        keepTextFileLayout(input.stream, start, ModelFileType::Kxm, model, report);
    return true;
}

// The returned writer holds model by reference, so the model must outlive it and stay as it was
// when checked.
ModelWriter prepareKxmWriter(const KXM& model, const std::vector<SideFile>&, const SaveOptions& options,
                             SaveReport& report)
{
    report.error = kxmSaveProblem(model);
    if (!report.error.empty())
        return ModelWriter();
    if (auto layout = textFileLayoutFor(model, ModelFileType::Kxm, options)) {
        return [&model, layout](std::ostream& out, SaveReport&) {
            writeInTextFileLayout(out, *layout, [&model](std::ostream& stream) { model.write(stream); });
            return true;
        };
    }
    return [&model](std::ostream& out, SaveReport&) {
        model.write(out);
        return true;
    };
}

bool isKxmContent(const std::string& head, std::uint64_t)
{
    return startsWithWord(head, "KXM");
}
