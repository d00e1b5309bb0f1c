// The table of formats: every suffix, name and MIME type of a model format is spelled here.

#include "modelformats.h"

#include "gltf/gltfformat.h"
#include "kxm/kxmformat.h"
#include "obj/objformat.h"
#include "pie/pieformat.h"
#include "threeds/threedsformat.h"
#ifdef ORVA_SAMPLE_FORMAT
#include "tri/triformat.h"
#endif

#include <algorithm>
#include <cassert>
#include <cctype>

namespace {

// Works on its own copy of the text, so the caller's string keeps its case. Characters without a
// lower-case form pass through: "3DS" becomes "3ds".
std::string lowerCase(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a byte above 127 becomes where plain char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// The order of the rows decides the lookups below, since each returns its first match. Pie stands
// before Pie2, which shares its suffix and folder, so "pie" finds Pie in both lookups; Gltf stands
// before Glb in the same way for the folder "gltf". Moving a row can therefore change which format
// a file name means, besides the order of the lists shown to users.
const std::vector<ModelFormat>& modelFormats()
{
    // Built on the first call and kept until the program ends, so the references and pointers the
    // lookups hand out stay valid. Suffixes and conversion names must be spelled in lower case
    // here, because the wanted text is lowered before it is compared and the row's text is not.
    static const std::vector<ModelFormat> formats = {
        {.type = ModelFileType::Pie, .name = "PIE", .folder = "pie", .suffixes = {"pie"}, .filterName = "PIE models",
         .mimeType = "model/x-kx-pie", .mimeComment = "KX game PIE model", .mimeMagic = "PIE ", .isBinary = false,
         .matchesContent = isPieContent, .contentPriority = 50, .read = readPieModel, .sideFiles = nullptr,
         .prepareWriter = preparePieWriter, .isWrittenAsRead = isPieWrittenAsRead, .versionChange = pieVersionChange,
         .holds = pieHolds},
        {.type = ModelFileType::Kxm, .name = "KXM", .folder = "kxm", .suffixes = {"kxm"}, .filterName = "KXM models",
         .mimeType = "model/x-kx-kxm", .mimeComment = "KXM model", .mimeMagic = "KXM", .isBinary = false,
         .matchesContent = isKxmContent, .contentPriority = 50, .read = readKxmModel, .sideFiles = nullptr,
         .prepareWriter = prepareKxmWriter, .isWrittenAsRead = nullptr, .versionChange = nullptr, .holds = kxmHolds},
        {.type = ModelFileType::ThreeDs, .name = "3DS", .folder = "threeds", .suffixes = {"3ds"}, .filterName = "3DS files",
         .mimeType = "image/x-3ds", .mimeComment = nullptr, .mimeMagic = nullptr, .isBinary = true,
         .matchesContent = isThreeDsContent, .contentPriority = 80, .read = readThreeDsModel, .sideFiles = nullptr,
         .prepareWriter = prepareThreeDsWriter, .isWrittenAsRead = nullptr, .versionChange = nullptr,
         .holds = threeDsHolds},
        {.type = ModelFileType::Obj, .name = "OBJ", .folder = "obj", .suffixes = {"obj"}, .filterName = "OBJ files",
         .mimeType = "model/obj", .mimeComment = nullptr, .mimeMagic = nullptr, .isBinary = false,
         .matchesContent = isObjContent, .contentPriority = 20, .read = readObjModel, .sideFiles = objSideFiles,
         .prepareWriter = prepareObjWriter, .isWrittenAsRead = nullptr, .versionChange = nullptr, .holds = objHolds},
        {.type = ModelFileType::Gltf, .name = "glTF", .folder = "gltf", .suffixes = {"gltf"}, .filterName = "glTF files",
         .mimeType = "model/gltf+json", .mimeComment = nullptr, .mimeMagic = nullptr, .isBinary = false,
         .matchesContent = isGltfContent, .contentPriority = 50, .read = readGltfModel, .sideFiles = nullptr,
         .prepareWriter = prepareGltfWriter, .isWrittenAsRead = nullptr, .versionChange = nullptr,
         .holds = gltfHolds},
        {.type = ModelFileType::Glb, .name = "GLB", .folder = "gltf", .suffixes = {"glb"}, .filterName = "glTF binary files",
         .mimeType = "model/gltf-binary", .mimeComment = nullptr, .mimeMagic = nullptr, .isBinary = true,
         .matchesContent = isGlbContent, .contentPriority = 80, .read = readGltfModel, .sideFiles = nullptr,
         .prepareWriter = prepareGlbWriter, .isWrittenAsRead = nullptr, .versionChange = nullptr,
         .holds = gltfHolds},
        // PIE 2 files are told from PIE 3 ones by the reader, which takes either.
        {.type = ModelFileType::Pie2, .name = "PIE 2", .folder = "pie", .suffixes = {"pie"}, .filterName = "PIE 2 models",
         .mimeType = nullptr, .mimeComment = nullptr, .mimeMagic = nullptr, .isBinary = false,
         .matchesContent = nullptr, .contentPriority = 0, .read = readPieModel, .sideFiles = nullptr,
         .prepareWriter = preparePie2Writer, .isWrittenAsRead = isPie2WrittenAsRead, .versionChange = nullptr,
         .holds = pie2Holds, .conversionName = "pie2"},
#ifdef ORVA_SAMPLE_FORMAT
        {.type = ModelFileType::Tri, .name = "TRI", .folder = "tri", .suffixes = {"tri"}, .filterName = "TRI files",
         .mimeType = "model/x-orva-tri", .mimeComment = "ORVA sample triangles", .mimeMagic = "TRI1", .isBinary = true,
         .matchesContent = isTriContent, .contentPriority = 80, .read = readTriModel, .sideFiles = nullptr,
         .prepareWriter = prepareTriWriter, .isWrittenAsRead = nullptr, .versionChange = nullptr, .holds = triHolds},
#endif
    };
    return formats;
}

// The type must have a row in this build's table. A new enumerator needs one added above, under
// the same #ifdef if it has one: otherwise the assert stops a debug build, and where asserts are
// off the end iterator would be dereferenced.
const ModelFormat& modelFormat(ModelFileType type)
{
    const auto& formats = modelFormats();
    const auto found = std::find_if(formats.begin(), formats.end(), [type](const ModelFormat& f) { return f.type == type; });
    assert(found != formats.end());
    return *found;
}

// The suffix comes without its dot: "OBJ" is lowered and finds the Obj row, while ".obj" finds
// none and gives null.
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

// Unlike a suffix, a folder is compared with its case: "gltf" gives the Gltf row, "glTF" gives
// null.
const ModelFormat* modelFormatOfFolder(const std::string& folder)
{
    for (const ModelFormat& format : modelFormats()) {
        if (folder == format.folder)
            return &format;
    }
    return nullptr;
}

// Conversion names go before suffixes. "PIE2" is lowered to "pie2" and finds the Pie2 row, which a
// suffix lookup cannot reach; "pie" is no conversion name, so it falls through to the suffixes and
// gives Pie.
const ModelFormat* modelFormatForConversionName(const std::string& name)
{
    const std::string wanted = lowerCase(name);
    for (const ModelFormat& format : modelFormats()) {
        // The null test must come first, since comparing a std::string with a null pointer is
        // undefined.
        if (format.conversionName && wanted == format.conversionName)
            return &format;
    }
    // The name goes on as it was given, because the suffix lookup lowers it itself.
    return modelFormatForSuffix(name);
}

// The text belongs to the table, so callers must not free it. The type needs a row, as for
// modelFormat.
const char* modelFileTypeName(ModelFileType type)
{
    return modelFormat(type).name;
}
