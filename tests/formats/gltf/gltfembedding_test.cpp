#include "gltftesting.h"

#include "gltf/gltfadapter.h"
#include "gltf/gltfimagefiles.h"
#include "gltf/gltfinputcheck.h"
#include "gltf/gltfsavecheck.h"
#include "io/inputlimits.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Their first bytes are what tells a PNG and a JPEG file; the rest is not looked at.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "page three's pixels";
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "normal map's pixels";

KXM texturedModel(const std::string& diffuse, const std::string& normalMap)
{
    KXM model;
    Mesh mesh = makeTriangle("body");
    mesh.addTextureArray({{0, 0}, {1, 0}, {0, 1}});
    model.addMesh(mesh);
    model.setTexture(TexDiffuse, diffuse);
    model.setTexture(TexTCMask, "page-3_tcmask.png");
    model.setTexture(TexNormalMap, normalMap);
    return model;
}

// Image files by name, as the texture search would find them; any other name is not found.
TextureImageReader imagesOf(std::map<std::string, std::string> files)
{
    return [files = std::move(files)](const std::string& name, std::size_t maxBytes, std::string& bytes,
                                      std::string& problem) {
        const auto file = files.find(name);
        if (file == files.end()) {
            problem = "it is in no texture search folder and not beside the model";
            return false;
        }
        if (file->second.size() > maxBytes) {
            problem = "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
            return false;
        }
        bytes = file->second;
        return true;
    };
}

struct Saved {
    bool ok = false;
    std::string bytes;
    SaveReport report;
};

Saved saveWith(ModelFileType type, const KXM& model, const TextureImageReader& images)
{
    Saved saved;
    SaveOptions options;
    options.readTextureImage = images;
    const ModelWriter writer = modelFormat(type).prepareWriter(model, {}, options, saved.report);
    if (!writer)
        return saved;
    std::ostringstream out;
    saved.ok = writer(out, saved.report);
    saved.bytes = out.str();
    return saved;
}

GltfDocument parsed(const std::string& bytes)
{
    GltfDocument document;
    std::string problem;
    EXPECT_EQ(gltfInputProblem(bytes), "");
    EXPECT_TRUE(parseGltfDocument(bytes, {}, document, problem)) << problem;
    return document;
}

// The bytes of the image's view, or "" when it has none that lies in the file.
std::string viewBytes(const GltfDocument& document, const GltfImage& image)
{
    if (image.bufferView < 0 || static_cast<std::size_t>(image.bufferView) >= document.bufferViews.size())
        return std::string();
    const GltfBufferView& view = document.bufferViews[image.bufferView];
    const std::vector<unsigned char>& buffer = *document.buffers.at(view.buffer);
    if (view.byteOffset + view.byteLength > buffer.size())
        return std::string();
    return std::string(buffer.begin() + view.byteOffset, buffer.begin() + view.byteOffset + view.byteLength);
}

const ModelFileType kGltfTypes[] = {ModelFileType::Gltf, ModelFileType::Glb};

} // namespace

TEST(GltfEmbedding, TheTexturePagesLieInTheFileAsTheirFilesAre)
{
    const KXM model = texturedModel("page-3.png", "page-3_nm.jpg");
    for (const ModelFileType type : kGltfTypes) {
        SCOPED_TRACE(modelFileTypeName(type));
        const Saved saved = saveWith(type, model, imagesOf({{"page-3.png", kPng}, {"page-3_nm.jpg", kJpeg}}));
        ASSERT_TRUE(saved.ok) << saved.report.error;
        EXPECT_TRUE(saved.report.warnings.empty());
        const GltfDocument document = parsed(saved.bytes);
        ASSERT_EQ(document.images.size(), 2u);
        ASSERT_EQ(document.materials.size(), 1u);
        const GltfImage& diffuse = document.images[document.textures.at(document.materials[0].baseColorTexture)];
        const GltfImage& normal = document.images[document.textures.at(document.materials[0].normalTexture)];
        EXPECT_EQ(viewBytes(document, diffuse), kPng);
        EXPECT_EQ(diffuse.mimeType, "image/png");
        EXPECT_EQ(diffuse.name, "page-3.png");
        EXPECT_EQ(diffuse.uri, "");
        EXPECT_EQ(viewBytes(document, normal), kJpeg);
        EXPECT_EQ(normal.mimeType, "image/jpeg");
        EXPECT_EQ(normal.name, "page-3_nm.jpg");
    }
}

TEST(GltfEmbedding, WithoutTheImagesTheFileIsAsBefore)
{
    const KXM model = texturedModel("page-3.png", "page-3_nm.jpg");
    for (const ModelFileType type : kGltfTypes) {
        SCOPED_TRACE(modelFileTypeName(type));
        const Saved noneFound = saveWith(type, texturedModel("", ""), imagesOf({}));
        EXPECT_EQ(noneFound.bytes, gltfBytes(texturedModel("", ""), type));
        const Saved notAsked = saveWith(type, model, TextureImageReader());
        ASSERT_TRUE(notAsked.ok);
        EXPECT_EQ(notAsked.bytes, gltfBytes(model, type));
        EXPECT_TRUE(notAsked.report.warnings.empty());
    }
}

// A page that cannot be embedded is said once and keeps its name as a reference, as without
// embedding; the other page is embedded all the same.
TEST(GltfEmbedding, APageThatCannotBeEmbeddedIsNamedAndKeepsItsName)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string warning;
    };
    const Case cases[] = {
        {"not found", {{"page-3_nm.jpg", kJpeg}},
         "the Diffuse texture page-3.pcx is not embedded: it is in no texture search folder and not beside the model"},
        {"no PNG or JPEG", {{"page-3.pcx", std::string("\x0A\x05\x01\x08", 4) + "pcx pixels"}, {"page-3_nm.jpg", kJpeg}},
         "the Diffuse texture page-3.pcx is not embedded: glTF holds only PNG and JPEG images"},
    };
    const KXM model = texturedModel("page-3.pcx", "page-3_nm.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Saved saved = saveWith(ModelFileType::Glb, model, imagesOf(c.files));
        ASSERT_TRUE(saved.ok) << saved.report.error;
        EXPECT_EQ(saved.report.warnings, std::vector<std::string>{c.warning});
        const GltfDocument document = parsed(saved.bytes);
        ASSERT_EQ(document.images.size(), 2u);
        EXPECT_EQ(document.images[0].uri, "page-3.pcx");
        EXPECT_EQ(document.images[0].bufferView, -1);
        EXPECT_EQ(viewBytes(document, document.images[1]), kJpeg);
        const GltfRead read = readGltfBytes(saved.bytes);
        ASSERT_TRUE(read.ok) << read.errors;
        EXPECT_EQ(read.model.getTexture(TexDiffuse), "page-3.pcx");
    }
}

// ORVA keeps the names, not the images: its own file gives the same PIE file back, and a file
// whose extras an editor left out still names the page by its image.
TEST(GltfEmbedding, AnEmbeddedPageComesBackAsItsTextureName)
{
    const KXM model = texturedModel("page-3.png", "page-3_nm.jpg");
    const std::string pie = gltfBytes(model, ModelFileType::Pie);
    for (const ModelFileType type : kGltfTypes) {
        SCOPED_TRACE(modelFileTypeName(type));
        const Saved saved = saveWith(type, model, imagesOf({{"page-3.png", kPng}, {"page-3_nm.jpg", kJpeg}}));
        ASSERT_TRUE(saved.ok) << saved.report.error;
        const GltfRead read = readGltfBytes(saved.bytes);
        ASSERT_TRUE(read.ok) << read.errors;
        EXPECT_EQ(read.output, "");
        EXPECT_EQ(read.model.getTexture(TexDiffuse), "page-3.png");
        EXPECT_EQ(read.model.getTexture(TexNormalMap), "page-3_nm.jpg");
        EXPECT_EQ(gltfBytes(read.model, ModelFileType::Pie), pie);

        GltfDocument withoutExtras = parsed(saved.bytes);
        withoutExtras.materials[0].extras = GltfValue();
        withoutExtras.materials[0].name = "Material";
        withoutExtras.generator = "an editor";
        std::ostringstream rewritten;
        std::string problem;
        ASSERT_TRUE(writeGltfDocument(withoutExtras, type == ModelFileType::Glb, rewritten, problem)) << problem;
        const GltfRead named = readGltfBytes(rewritten.str());
        ASSERT_TRUE(named.ok) << named.errors;
        EXPECT_EQ(named.model.getTexture(TexDiffuse), "page-3.png");
        EXPECT_NE(named.output.find("image 0 is held in the file; the Diffuse texture is taken to be its name, page-3.png"),
                  std::string::npos)
            << named.output;
    }
}

// The images count toward the most ORVA reads back: a save whose images would pass it is
// refused before the file is made.
TEST(GltfEmbedding, AnEmbeddedPageCountsTowardTheLargestFile)
{
    const KXM model = texturedModel("page-3.png", "");
    EXPECT_EQ(gltfSaveProblem(model, kMaxInputBytes), "the glTF file would be larger than 1 GiB, the most ORVA reads");
    EXPECT_EQ(gltfSaveProblem(model, kMaxInputBytes - (1 << 20)), "");
}

// A page is read only when it fits what the file may still hold: the 1 GiB of a file, and for
// a .gltf, whose text holds it a third larger and more than once while it is written, what the
// save's memory may take.
TEST(GltfEmbedding, APageIsAskedForOnlyUpToTheRoomLeft)
{
    const KXM model = texturedModel("page-3.png", "page-3_nm.png");
    const std::uint64_t modelBytes = gltfLeastFileBytes(model);
    EXPECT_EQ(gltfImageRoom(modelBytes, true, 0), kMaxInputBytes - modelBytes);
    EXPECT_EQ(gltfImageRoom(modelBytes, true, 1000), kMaxInputBytes - modelBytes - 1000);
    const std::uint64_t textRoom = gltfImageRoom(modelBytes, false, 0);
    EXPECT_GE(textRoom, std::uint64_t{32} << 20);
    EXPECT_LT(textRoom, std::uint64_t{40} << 20);
    EXPECT_EQ(gltfImageRoom(modelBytes, false, textRoom), 0u);

    std::vector<std::size_t> asked;
    const TextureImageReader recording = [&asked](const std::string&, std::size_t maxBytes, std::string& bytes,
                                                  std::string&) {
        asked.push_back(maxBytes);
        bytes = "\x89PNG\r\n\x1a\n" + std::string(1000, 'x');
        return true;
    };
    for (const ModelFileType type : kGltfTypes) {
        SCOPED_TRACE(modelFileTypeName(type));
        asked.clear();
        const Saved saved = saveWith(type, model, recording);
        ASSERT_TRUE(saved.ok) << saved.report.error;
        const bool binary = type == ModelFileType::Glb;
        // The normal map is asked for within what the diffuse page left.
        EXPECT_EQ(asked, (std::vector<std::size_t>{static_cast<std::size_t>(gltfImageRoom(modelBytes, binary, 0)),
                                                   static_cast<std::size_t>(gltfImageRoom(modelBytes, binary, 1008))}));
    }
    // Too large for a .gltf, the page keeps its name only, and the warning says why.
    const TextureImageReader large = imagesOf({{"page-3.png", std::string(textRoom + 1, 'x')}});
    const Saved text = saveWith(ModelFileType::Gltf, texturedModel("page-3.png", ""), large);
    ASSERT_TRUE(text.ok) << text.report.error;
    EXPECT_EQ(text.report.warnings, (std::vector<std::string>{"the Diffuse texture page-3.png is not embedded: it is larger than "
                                                             + std::to_string(textRoom >> 20)
                                                             + " MiB (a .gltf file holds less than a .glb file)"}));
}
