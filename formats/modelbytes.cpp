/*
 * Converts between bytes and a model by handing the work to the chosen format's reader or writer,
 * with reads run under the memory guard.
 */
#include "modelbytes.h"

#include "io/memoryguard.h"

#include <sstream>

bool readModel(ModelFileType type, std::istream& in, KXM& model, LoadReport& report)
{
    return readModel(type, ReadInput{in, {}, {}, nullptr}, model, report);
}

bool readModel(ModelFileType type, const ReadInput& input, KXM& model, LoadReport& report)
{
    return readWithinMemory(model, report, [&] { return modelFormat(type).read(input, model, report); });
}

bool serializeModel(ModelFileType type, const KXM& model, std::string& bytes, std::string& problem)
{
    SaveReport report;
    const ModelWriter writer = modelFormat(type).prepareWriter(model, {}, SaveOptions(), report);
    std::ostringstream out;
    // An empty writer is caught before it could be called; on either failure bytes keeps its old
    // value.
    if (!writer || !writer(out, report)) {
        problem = report.error;
        return false;
    }
    bytes = out.str();
    return true;
}
