#include "modelbytes.h"

#include "objsavecheck.h"
#include "pieload.h"
#include "piemodel.h"
#include "piesavecheck.h"
#include "savecheck.h"
#include "threedsexport.h"

#include <memory>
#include <sstream>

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

ModelWriter modelWriter(ModelFileType type, const KXM& model, std::string& problem)
{
    const auto unlessProblem = [&problem](std::string preflightProblem, ModelWriter writer) {
        problem = std::move(preflightProblem);
        return problem.empty() ? std::move(writer) : ModelWriter();
    };
    switch (type) {
    case ModelFileType::Kxm:
        return unlessProblem(kxmSaveProblem(model), [&model](std::ostream& out, std::string&) {
            model.write(out);
            return true;
        });
    case ModelFileType::Obj:
        return unlessProblem(objSaveProblem(model), [&model](std::ostream& out, std::string&) {
            model.exportToOBJ(out);
            return true;
        });
    case ModelFileType::Pie: {
        // The preflight converts the model anyway; the writer writes that conversion.
        auto converted = std::make_shared<Pie3Model>();
        std::string preflightProblem = pieSaveProblem(model, *converted);
        return unlessProblem(std::move(preflightProblem), [converted](std::ostream& out, std::string&) {
            converted->write(out);
            return true;
        });
    }
    case ModelFileType::ThreeDs:
        return unlessProblem(threeDsSaveProblem(model), [&model](std::ostream& out, std::string& writeProblem) {
            if (!model.exportTo3DS(out)) {
                writeProblem = "lib3ds cannot write the model";
                return false;
            }
            return true;
        });
    }
    return {};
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
