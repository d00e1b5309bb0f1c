/*
 * Passes OBJ reading on to readObj and splits saving in two: the material file's text comes first,
 * then a writer that names that file if it was written.
 */
#include "obj/objformat.h"

#include "obj/objmaterials.h"
#include "obj/objreading.h"
#include "obj/objsavecheck.h"

bool readObjModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    return readObj(input.stream, input.folder, model, report);
}

std::vector<SideFile> objSideFiles(const KXM& model, const std::string& baseName)
{
    if (!needsObjMaterialFile(model))
        return {};
    return {{"material file", "the OBJ file names no material file and its texture names are not kept",
             baseName + ".mtl", objMaterialFileText(model), isOrvaMaterialFile}};
}

ModelWriter prepareObjWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions&, SaveReport& report)
{
    const std::string materialLibrary = written.empty() ? std::string() : written.front().fileName;
    report.error = objSaveProblem(model);
    // The name has to fit on one line of the OBJ file, so a line break would cut it in two.
    if (report.error.empty() && materialLibrary.find_first_of("\r\n") != std::string::npos)
        report.error = "the material file name holds a line break";
    if (!report.error.empty())
        return ModelWriter();
    // The model is held by reference and must outlive the writer; the file name is copied.
    return [&model, materialLibrary](std::ostream& out, SaveReport&) {
        model.exportToOBJ(out, materialLibrary);
        return true;
    };
}
