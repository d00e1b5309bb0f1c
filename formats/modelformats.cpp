// The table of formats: every suffix, name and MIME type of a model format is spelled here.

#include "modelformats.h"

#include "gltf/gltfformat.h"
#include "kxm/kxmformat.h"
#include "obj/objformat.h"
#include "pie/pieformat.h"
#include "threeds/threedsformat.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace {

std::string lowerCase(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

const std::vector<ModelFormat>& modelFormats()
{
    // Built on the first call and never changed, so references and pointers to its rows stay valid
    // until the program exits. Row order matters beyond the dialogs: PIE and PIE 2 share the
    // suffix pie, and the suffix lookup takes the first match, so PIE must stay ahead of PIE 2.
    // Rows that end before conversionName leave it null.
    static const std::vector<ModelFormat> formats = {
        {ModelFileType::Pie, "PIE", {"pie"}, "PIE models", "model/x-kx-pie", "KX game PIE model", "PIE ", readPieModel,
         nullptr, preparePieWriter, isPieWrittenAsRead, pieHolds},
        {ModelFileType::Kxm, "KXM", {"kxm"}, "KXM models", "model/x-kx-kxm", "KXM model", "KXM", readKxmModel, nullptr,
         prepareKxmWriter, nullptr, kxmHolds},
        {ModelFileType::ThreeDs, "3DS", {"3ds"}, "3DS files", "image/x-3ds", nullptr, nullptr, readThreeDsModel, nullptr,
         prepareThreeDsWriter, nullptr, threeDsHolds},
        {ModelFileType::Obj, "OBJ", {"obj"}, "OBJ files", "model/obj", nullptr, nullptr, readObjModel, objSideFiles,
         prepareObjWriter, nullptr, objHolds},
        {ModelFileType::Gltf, "glTF", {"gltf"}, "glTF files", "model/gltf+json", nullptr, nullptr, readGltfModel, nullptr,
         prepareGltfWriter, nullptr, gltfHolds},
        {ModelFileType::Glb, "GLB", {"glb"}, "glTF binary files", "model/gltf-binary", nullptr, nullptr, readGltfModel,
         nullptr, prepareGlbWriter, nullptr, gltfHolds},
        {ModelFileType::Pie2, "PIE 2", {"pie"}, "PIE 2 models", nullptr, nullptr, nullptr, readPieModel, nullptr,
         preparePie2Writer, isPie2WrittenAsRead, pie2Holds, "pie2"},
    };
    return formats;
}

const ModelFormat& modelFormat(ModelFileType type)
{
    const auto& formats = modelFormats();
    const auto found = std::find_if(formats.begin(), formats.end(), [type](const ModelFormat& f) { return f.type == type; });
    // Each ModelFileType value needs a row in the table; a new enumerator without one stops here
    // in builds with asserts enabled.
    assert(found != formats.end());
    return *found;
}

const ModelFormat* modelFormatForSuffix(const std::string& suffix)
{
    // Only the argument is lowered, so a table suffix spelled with capitals would never match. The
    // argument comes without its full stop: "OBJ" finds the OBJ row, ".obj" finds none.
    const std::string wanted = lowerCase(suffix);
    for (const ModelFormat& format : modelFormats()) {
        for (const char* candidate : format.suffixes) {
            if (wanted == candidate)
                return &format;
        }
    }
    return nullptr;
}

const ModelFormat* modelFormatForConversionName(const std::string& name)
{
    const std::string wanted = lowerCase(name);
    for (const ModelFormat& format : modelFormats()) {
        // Conversion names go first, as they reach rows that the suffix lookup cannot: "PIE2"
        // becomes pie2 and gives the PIE 2 row. "pie" matches no conversion name and falls through
        // to the suffix lookup, which gives PIE.
        if (format.conversionName && wanted == format.conversionName)
            return &format;
    }
    return modelFormatForSuffix(name);
}

const char* modelFileTypeName(ModelFileType type)
{
    return modelFormat(type).name;
}
