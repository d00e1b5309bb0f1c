// The table of formats: every suffix, name and MIME type of a model format is spelled here.

#include "modelformats.h"

#include "kxm/kxmsavecheck.h"
#include "obj/objsavecheck.h"
#include "pie/pieload.h"
#include "pie/piemodel.h"
#include "pie/piesavecheck.h"
#include "threeds/threedsexport.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <memory>

namespace {

ModelWriter unlessProblem(std::string saveProblem, std::string& problem, ModelWriter writer)
{
    problem = std::move(saveProblem);
    return problem.empty() ? std::move(writer) : ModelWriter();
}

ModelWriter kxmWriter(const KXM& model, std::string& problem)
{
    return unlessProblem(kxmSaveProblem(model), problem, [&model](std::ostream& out, std::string&) {
        model.write(out);
        return true;
    });
}

ModelWriter pieWriter(const KXM& model, std::string& problem)
{
    // The save check converts the model anyway; the writer writes that conversion.
    auto converted = std::make_shared<Pie3Model>();
    std::string saveProblem = pieSaveProblem(model, *converted);
    return unlessProblem(std::move(saveProblem), problem, [converted](std::ostream& out, std::string&) {
        converted->write(out);
        return true;
    });
}

ModelWriter objWriter(const KXM& model, std::string& problem)
{
    return unlessProblem(objSaveProblem(model), problem, [&model](std::ostream& out, std::string&) {
        model.exportToOBJ(out);
        return true;
    });
}

ModelWriter threeDsWriter(const KXM& model, std::string& problem)
{
    return unlessProblem(threeDsSaveProblem(model), problem, [&model](std::ostream& out, std::string& writeProblem) {
        if (!model.exportTo3DS(out)) {
            writeProblem = "lib3ds cannot write the model";
            return false;
        }
        return true;
    });
}

bool readKxm(std::istream& in, KXM& model)
{
    return model.read(in);
}

bool readThreeDs(std::istream& in, KXM& model)
{
    return model.importFrom3ds(in);
}

bool readObj(std::istream& in, KXM& model)
{
    return model.importFromOBJ(in);
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

const std::vector<ModelFormat>& modelFormats()
{
    static const std::vector<ModelFormat> formats = {
        {ModelFileType::Pie, "PIE", {"pie"}, "PIE models", "model/x-kx-pie", "KX game PIE model", "PIE ",
         loadPieModel, pieWriter,
         {/*connectors*/ true, /*severalTextureSets*/ true, /*teamColourMask*/ true, /*normalMap*/ true,
          /*pieGameData*/ true}},
        {ModelFileType::Kxm, "KXM", {"kxm"}, "KXM models", "model/x-kx-kxm", "KXM model", "KXM", readKxm, kxmWriter,
         {true, true, false, false, false}},
        {ModelFileType::ThreeDs, "3DS", {"3ds"}, "3DS files", "image/x-3ds", nullptr, nullptr, readThreeDs,
         threeDsWriter, {false, false, false, false, false}},
        {ModelFileType::Obj, "OBJ", {"obj"}, "OBJ files", "model/obj", nullptr, nullptr, readObj, objWriter,
         {false, false, false, false, false}},
    };
    return formats;
}

const ModelFormat& modelFormat(ModelFileType type)
{
    const auto& formats = modelFormats();
    const auto found = std::find_if(formats.begin(), formats.end(), [type](const ModelFormat& f) { return f.type == type; });
    assert(found != formats.end());
    return *found;
}

const ModelFormat* modelFormatForSuffix(const std::string& suffix)
{
    const std::string wanted = lowerCase(suffix);
    for (const ModelFormat& format : modelFormats()) {
        for (const char* candidate : format.suffixes) {
            if (wanted == candidate)
                return &format;
        }
    }
    return nullptr;
}

const char* modelFileTypeName(ModelFileType type)
{
    return modelFormat(type).name;
}
