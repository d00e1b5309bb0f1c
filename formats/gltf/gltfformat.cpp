/*
 * Connects the glTF reader and writer to the table of formats. Saving has two stages: gltfWriter
 * checks the model and gathers its images first, then returns a function that does the writing, so
 * a refused save leaves report.error set and an empty ModelWriter. Reading picks its route by
 * whether the input has a folder.
 */
#include "gltf/gltfformat.h"

#include "gltf/gltfimagefiles.h"
#include "gltf/gltfreader.h"
#include "gltf/gltfsavecheck.h"
#include "gltf/gltfwriter.h"

namespace {

ModelWriter gltfWriter(const KXM& model, bool binary, const SaveOptions& options, SaveReport& report)
{
    // The model's layout is worked out once, for the check, the images' room and the writer.
    GltfModelLayout layout;
    report.error = gltfModelSaveProblem(model, layout);
    if (!report.error.empty())
        return ModelWriter();
    // Stays empty when the options give no way to read images; the file check below then counts no
    // bytes for them.
    GltfImageFiles images;
    if (options.readTextureImage)
        images = gltfImageFiles(model, gltfLeastFileBytes(model, layout), options.readTextureImage, binary,
                                report.warnings);
    report.error = gltfFileSaveProblem(model, layout, gltfImageBytes(images));
    if (!report.error.empty())
        return ModelWriter();
    // A save writes once: the images go to the writer, which lets go of them as it can.
    return [&model, binary, layout = std::move(layout), images = std::move(images)](std::ostream& out,
                                                                                     SaveReport& writeReport) mutable {
        return writeGltf(model, std::move(layout), binary, std::move(images), out, writeReport.error);
    };
}

} // namespace

bool readGltfModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    if (input.folder.empty())
        return readGltf(input.stream, model, report);
    return readGltfFile(input.stream, input.folder, model, report);
}

ModelWriter prepareGltfWriter(const KXM& model, const std::vector<SideFile>&, const SaveOptions& options,
                              SaveReport& report)
{
    return gltfWriter(model, false, options, report);
}

ModelWriter prepareGlbWriter(const KXM& model, const std::vector<SideFile>&, const SaveOptions& options,
                             SaveReport& report)
{
    return gltfWriter(model, true, options, report);
}

bool isGlbContent(const std::string& head, std::uint64_t)
{
    // A head shorter than four bytes compares unequal, so it needs no length check.
    return head.compare(0, 4, "glTF") == 0;
}

bool isGltfContent(const std::string& head, std::uint64_t)
{
    // Skips the four characters JSON allows as white space.
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    return first != std::string::npos && head[first] == '{';
}
