#include "modelbytes.h"

#include <sstream>

bool readModel(ModelFileType type, std::istream& in, KXM& model)
{
    return modelFormat(type).read(in, model);
}

ModelWriter modelWriter(ModelFileType type, const KXM& model, std::string& problem)
{
    return modelFormat(type).prepareWriter(model, problem);
}

bool serializeModel(ModelFileType type, const KXM& model, std::string& bytes, std::string& problem)
{
    const ModelWriter writer = modelWriter(type, model, problem);
    if (!writer)
        return false;
    std::ostringstream out;
    if (!writer(out, problem))
        return false;
    bytes = out.str();
    return true;
}
