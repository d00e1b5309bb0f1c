#include "modelbytes.h"

#include "objsavecheck.h"
#include "pieload.h"
#include "piemodel.h"
#include "piesavecheck.h"
#include "savecheck.h"
#include "threedsexport.h"

#include <sstream>

namespace {

// Runs a format's writer into memory once its preflight found no problem.
template <typename Writer>
bool serializeIfSavable(std::string preflightProblem, Writer writer, std::string& bytes, std::string& problem)
{
    problem = std::move(preflightProblem);
    if (!problem.empty())
        return false;
    std::ostringstream out;
    writer(out);
    bytes = out.str();
    return true;
}

} // namespace

bool readModel(ModelFileType type, std::istream& in, KXM& model)
{
    switch (type) {
    case ModelFileType::Kxm:
        return model.read(in);
    case ModelFileType::ThreeDs:
        return model.importFrom3ds(in);
    case ModelFileType::Obj:
        return model.importFromOBJ(in);
    case ModelFileType::Pie:
        return loadPieModel(in, model);
    }
    return false;
}

bool serializeModel(ModelFileType type, const KXM& model, std::string& bytes, std::string& problem)
{
    switch (type) {
    case ModelFileType::Kxm:
        return serializeIfSavable(kxmSaveProblem(model), [&model](std::ostream& out) { model.write(out); }, bytes, problem);
    case ModelFileType::Obj:
        return serializeIfSavable(objSaveProblem(model), [&model](std::ostream& out) { model.exportToOBJ(out); }, bytes,
                                  problem);
    case ModelFileType::Pie: {
        Pie3Model converted;
        return serializeIfSavable(pieSaveProblem(model, converted),
                                  [&converted](std::ostream& out) { converted.write(out); }, bytes, problem);
    }
    case ModelFileType::ThreeDs: {
        problem = threeDsSaveProblem(model);
        if (!problem.empty())
            return false;
        std::ostringstream out;
        if (!model.exportTo3DS(out)) {
            problem = "lib3ds cannot write the model";
            return false;
        }
        bytes = out.str();
        return true;
    }
    }
    return false;
}
