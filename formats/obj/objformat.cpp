/*
 * Ties the OBJ parser and exporter to the calls that the table of formats makes. Loading fills the
 * model from the stream and, on request, keeps the layout of its text. Saving goes in order: the
 * side files are worked out, those written are handed to the preparation, and the writer it
 * returns produces the OBJ text.
 */
#include "obj/objformat.h"

#include "obj/objmaterials.h"
#include "obj/objreading.h"
#include "obj/objsavecheck.h"
#include "text/textfilelayout.h"

bool readObjModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    // Noted before parsing moves the stream, as keeping the layout needs the place where the text
    // began.
    const std::streampos start = input.stream.tellg();
    if (!readObj(input.stream, input.folder, model, report))
        return false;
    if (input.keepLayout)
        keepTextFileLayout(input.stream, start, ModelFileType::Obj, model, report);
    return true;
}

std::vector<SideFile> objSideFiles(const KXM& model, const std::string& baseName)
{
    if (!needsObjMaterialFile(model))
        return {};
    return {{"material file", "the OBJ file names no material file and its texture names are not kept",
             baseName + ".mtl", objMaterialFileText(model), isOrvaMaterialFile}};
}

ModelWriter prepareObjWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                             SaveReport& report)
{
    const std::string materialLibrary = written.empty() ? std::string() : written.front().fileName;
    report.error = objSaveProblem(model);
    // A line break would end the statement naming the material file in the middle of the name.
    if (report.error.empty() && materialLibrary.find_first_of("\r\n") != std::string::npos)
        report.error = "the material file name holds a line break";
    if (!report.error.empty())
        return ModelWriter();
    // Both writers hold the model by reference, so it must outlive them; the file name and layout
    // are captured by value.
    if (auto layout = textFileLayoutFor(model, ModelFileType::Obj, options)) {
        return [&model, materialLibrary, layout](std::ostream& out, SaveReport&) {
            writeInTextFileLayout(out, *layout,
                                  [&](std::ostream& stream) { model.exportToOBJ(stream, materialLibrary); });
            return true;
        };
    }
    return [&model, materialLibrary](std::ostream& out, SaveReport&) {
        model.exportToOBJ(out, materialLibrary);
        return true;
    };
}
