#include "kxm/kxmformat.h"

#include "contentstart.h"
#include "kxm/kxmreading.h"
#include "kxm/kxmsavecheck.h"

bool readKxmModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    return readKxm(input.stream, model, report);
}

ModelWriter prepareKxmWriter(const KXM& model, const std::vector<SideFile>&, const SaveOptions&, SaveReport& report)
{
    report.error = kxmSaveProblem(model);
    if (!report.error.empty())
        return ModelWriter();
    return [&model](std::ostream& out, SaveReport&) {
        model.write(out);
        return true;
    };
}

bool isKxmContent(const std::string& head, std::uint64_t)
{
    return startsWithWord(head, "KXM");
}
