#include "loadmessages.h"
#include "gltftesting.h"

#include "gltf/gltfaccessors.h"
#include "gltf/gltfadapter.h"
#include "gltf/gltfsavecheck.h"
#include "io/inputlimits.h"
#include "modelbuilders.h"
#include "runcommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

// A model with everything ORVA keeps: two meshes (one with two texture-coordinate sets and two
// connectors), all four texture names, team colours, and the game data only PIE has.
KXM fullModel()
{
    KXM model;
    Mesh body = makeMesh("body", {{0, 0, 0}, {4, 0, 0}, {0, 5, -0.0f}, {4, 5, 1}}, {{0, 1, 2}, {2, 1, 3}});
    body.addTextureArray({{0.5f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.125f}, {0.75f, 0.125f}});
    body.addConnector({1, 2, 3});
    body.addConnector({-1.5f, 0, 0.25f});
    body.setTeamColours(true);
    body.gameData().triangleAnimations = {TextureAnimation{2, 150, 0.25f, 0.125f}, std::nullopt};
    body.gameData().animation = AnimationObject{1.5f, 2, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 0, 0, 0, 90, 0, 0, 1, 1, 1}}};
    body.updateBounds();
    model.addMesh(body);
    model.addMesh(makeTriangle("turret", 0, 6, 0));
    model.setTexture(TexDiffuse, "page-12.png");
    model.setTexture(TexTCMask, "page-12_tcmask.png");
    model.setTexture(TexNormalMap, "page 12 nm.png");
    model.setTexture(TexSpecularMap, "page-12_sm.png");
    model.gameData().typeBits = 0x10200;
    model.gameData().events = {{1, "tank-fire.ani"}, {-2, "tank-die.ani"}};
    return model;
}

// The model as its triangles show it: each triangle with vertices of its own and only the first
// texture-coordinate set, the frames being its animation numbers. glTF keeps a model that way:
// each material and each twin face has vertices of its own there.
KXM unwelded(const KXM& model)
{
    KXM result = model;
    while (result.meshCount() > 0)
        result.removeMesh(0);
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        Mesh flat;
        flat.setName(mesh.getName());
        flat.setTeamColours(mesh.teamColours());
        flat.gameData() = mesh.gameData();
        Mesh::TextureArray uvs;
        for (const TriangleIndices& triangle : mesh.getIndices()) {
            const auto n = static_cast<std::uint16_t>(flat.vertexCount());
            for (const std::uint16_t corner : {triangle.a, triangle.b, triangle.c}) {
                flat.addVertex(mesh.getVertices()[corner]);
                uvs.push_back(mesh.getTextureArrays()[0][corner]);
            }
            flat.addTriangle({n, static_cast<std::uint16_t>(n + 1), static_cast<std::uint16_t>(n + 2)});
        }
        flat.addTextureArray(uvs);
        for (const KXMConnector& connector : mesh.getConnectors())
            flat.addConnector(connector);
        result.addMesh(flat);
    }
    return result;
}

GltfDocument parsed(const std::string& bytes)
{
    GltfDocument document;
    std::string problem;
    EXPECT_TRUE(parseGltfDocument(bytes, {}, document, problem)) << problem;
    return document;
}

bool hasAssimp()
{
    return runCommand("command -v assimp").exitCode == 0;
}

// "Faces:" and "Vertices:" of assimp's summary of the file.
std::string assimpCounts(const std::string& path)
{
    const CommandResult result = runCommand("assimp info " + shellQuote(path));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string counts;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Vertices:", 0) == 0 || line.rfind("Faces:", 0) == 0)
            counts += line.substr(0, line.find(':') + 1) + " " + line.substr(line.find_last_of(' ') + 1) + "\n";
    }
    return counts;
}

} // namespace

TEST(GltfExport, EveryPartOfTheModelComesBackFromBothForms)
{
    const KXM model = fullModel();
    for (const ModelFileType type : {ModelFileType::Gltf, ModelFileType::Glb}) {
        SCOPED_TRACE(modelFileTypeName(type));
        const GltfRead read = readGltfBytes(gltfBytes(model, type));
        ASSERT_TRUE(read.ok) << read.errors;
        EXPECT_EQ(describeDifference(unwelded(model), unwelded(read.model)), "");
        EXPECT_EQ(read.model.gameData().typeBits, model.gameData().typeBits);
        EXPECT_EQ(read.model.gameData().events, model.gameData().events);
        for (int i = 0; i < model.meshCount(); ++i) {
            EXPECT_EQ(read.model.getMesh(i).gameData().triangleAnimations, model.getMesh(i).gameData().triangleAnimations);
            EXPECT_EQ(read.model.getMesh(i).gameData().animation, model.getMesh(i).gameData().animation);
        }
        // -0 stays -0: the positions are written and read without arithmetic.
        EXPECT_TRUE(std::signbit(read.model.getMesh(0).getVertices()[2].z));
        // The second frame follows from the numbers: one frame width to the right.
        const Mesh& body = read.model.getMesh(0);
        ASSERT_EQ(body.textureArrayCount(), 2u);
        const TriangleIndices animated = body.getIndices()[0];
        for (const std::uint16_t corner : {animated.a, animated.b, animated.c}) {
            EXPECT_EQ(body.getTextureArrays()[1][corner].u, body.getTextureArrays()[0][corner].u + 0.25f);
            EXPECT_EQ(body.getTextureArrays()[1][corner].v, body.getTextureArrays()[0][corner].v);
        }
    }
}

TEST(GltfExport, TheFileIsLaidOutTheWayGltfViewersRead)
{
    const KXM model = fullModel();
    const std::string text = gltfBytes(model, ModelFileType::Gltf);
    // One self-contained text: the buffer as a data: URI, no image data.
    EXPECT_NE(text.find("\"uri\": \"data:application/octet-stream;base64,"), std::string::npos);
    const GltfDocument document = parsed(text);

    ASSERT_EQ(document.meshes.size(), 2u);
    EXPECT_EQ(document.meshes[0].name, "body");
    // One primitive per material, in the order of their first triangles, each with vertices of
    // its own; they hold the triangles in the mesh's order, so without triangle numbers.
    ASSERT_EQ(document.meshes[0].primitives.size(), 2u);
    const GltfPrimitive& animated = document.meshes[0].primitives[0];
    const GltfPrimitive& still = document.meshes[0].primitives[1];
    EXPECT_EQ(animated.mode, kGltfTriangles);
    EXPECT_EQ(document.accessors[animated.indices].componentType, kGltfUnsignedShort);
    EXPECT_EQ(document.accessors[animated.attributes.at("POSITION")].minValues, (std::vector<double>{0, 0, -0.0}));
    EXPECT_EQ(document.accessors[animated.attributes.at("POSITION")].maxValues, (std::vector<double>{4, 5, 0}));
    EXPECT_EQ(document.accessors[still.attributes.at("POSITION")].count, 3u);
    EXPECT_EQ(animated.extras.member("pieTriangles"), nullptr);
    EXPECT_EQ(still.extras.member("pieTriangles"), nullptr);
    // The second set is the animation's second frame, which follows from the numbers: only
    // frame 0 goes, as TEXCOORD_0, with the values as ORVA holds them (both put the image's
    // first row at v = 0).
    EXPECT_EQ(animated.attributes.count("TEXCOORD_1"), 0u);
    const GltfAccessor& first = document.accessors[animated.attributes.at("TEXCOORD_0")];
    const auto& bytes = *document.buffers[0];
    float firstUv[2];
    std::memcpy(firstUv, bytes.data() + document.bufferViews[first.bufferView].byteOffset, sizeof firstUv);
    EXPECT_EQ(firstUv[0], 0.0f);

    // The model's root node, then a node per mesh, named after it; connectors as children
    // named by level and number, at their positions. The asset says which frame the connectors
    // are in.
    EXPECT_EQ(document.generator, "ORVA");
    ASSERT_NE(document.assetExtras.member("connectorFrame"), nullptr);
    EXPECT_EQ(document.assetExtras.member("connectorFrame")->text, "points");
    ASSERT_EQ(document.scenes.size(), 1u);
    ASSERT_EQ(document.scenes[0].nodes.size(), 1u);
    const GltfNode& root = document.nodes[document.scenes[0].nodes[0]];
    ASSERT_EQ(root.children.size(), 2u);
    const GltfNode& node = document.nodes[root.children[0]];
    EXPECT_EQ(node.name, "body");
    EXPECT_EQ(node.mesh, 0);
    ASSERT_EQ(node.children.size(), 2u);
    EXPECT_EQ(document.nodes[node.children[0]].name, "connector.1.0");
    EXPECT_EQ(document.nodes[node.children[0]].translation, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(document.nodes[node.children[1]].name, "connector.1.1");

    // A material per animation, named as the page and the numbers as PIE writes them, with
    // the same in its extras; base colour and normal texture by bare, percent-encoded names.
    ASSERT_EQ(document.materials.size(), 2u);
    EXPECT_EQ(document.materials[animated.material].name, "page-12.png anim 2 150 0.25 0.125");
    EXPECT_EQ(document.materials[still.material].name, "page-12.png");
    EXPECT_EQ(document.materials[still.material].extras.member("pieTexture")->text, "page-12.png");
    EXPECT_EQ(document.materials[animated.material].extras.member("pieTextureAnimation")->member("frames")->number, 2);
    // Matte and not metal, as the game lights the model; the file says so, since glTF's
    // default metallicFactor is 1.
    for (const GltfMaterial& material : document.materials) {
        EXPECT_EQ(material.metallicFactor, 0.0) << material.name;
        EXPECT_EQ(material.roughnessFactor, 1.0) << material.name;
    }
    EXPECT_NE(text.find("\"metallicFactor\": 0"), std::string::npos);
    const int diffuse = document.textures.at(document.materials[0].baseColorTexture);
    const int normal = document.textures.at(document.materials[0].normalTexture);
    EXPECT_EQ(document.images.at(diffuse).uri, "page-12.png");
    EXPECT_EQ(document.images.at(normal).uri, "page%2012%20nm.png");

    // What glTF has no place for, under self-explaining names, the model's on its root.
    EXPECT_FALSE(document.scenes[0].extras.isObject());
    EXPECT_EQ(root.extras.member("teamColourMask")->text, "page-12_tcmask.png");
    EXPECT_EQ(root.extras.member("pieTypeBits")->number, 0x10200);
    EXPECT_EQ(root.extras.member("pieEvents")->items.size(), 2u);
    EXPECT_TRUE(document.meshes[0].extras.member("teamColours")->boolean);
    EXPECT_EQ(node.extras.member("pieAnimationObject")->member("keyframes")->items.size(), 2u);
    // A plain mesh carries none of them.
    EXPECT_FALSE(document.meshes[1].extras.isObject());
}

// The mesh's triangle numbers are written only where the primitives (one per texture
// animation) change the order; read back, every mesh has its triangles in its own order.
// A reader without the numbers keeps the primitives' order, so a numbered mesh that lost them
// would come back grouped.
TEST(GltfExport, TriangleNumbersAreWrittenOnlyWhereThePrimitivesChangeTheOrder)
{
    const std::optional<TextureAnimation> still;
    const std::optional<TextureAnimation> moving = TextureAnimation{2, 150, 0.25f, 0.125f};
    struct Case {
        const char* name;
        std::vector<std::optional<TextureAnimation>> animations;
        std::vector<std::vector<double>> numbers;
    };
    const Case cases[] = {
        {"no animation", {}, {{}}},
        {"the animated triangles first", {moving, moving, still, still}, {{}, {}}},
        {"the animated triangles last", {still, still, still, moving}, {{}, {}}},
        {"the animated triangles between", {still, moving, still, moving}, {{0, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        Mesh mesh = makeMesh("hull", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}},
                             {{0, 1, 2}, {1, 3, 2}, {1, 5, 3}, {5, 4, 3}});
        mesh.addTextureArray({{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {1, 0}});
        mesh.gameData().triangleAnimations = c.animations;
        mesh.updateBounds();
        model.addMesh(mesh);
        const std::string glb = gltfBytes(model, ModelFileType::Glb);
        const GltfDocument document = parsed(glb);
        ASSERT_EQ(document.meshes.at(0).primitives.size(), c.numbers.size());
        for (std::size_t p = 0; p < c.numbers.size(); ++p) {
            const GltfValue* numbers = document.meshes[0].primitives[p].extras.member("pieTriangles");
            std::vector<double> written;
            for (const GltfValue& number : numbers ? numbers->items : std::vector<GltfValue>())
                written.push_back(number.number);
            EXPECT_EQ(written, c.numbers[p]) << "primitive " << p;
        }
        const GltfRead read = readGltfBytes(glb);
        ASSERT_TRUE(read.ok) << read.errors;
        EXPECT_EQ(describeDifference(unwelded(model), unwelded(read.model)), "");
        EXPECT_EQ(read.model.getMesh(0).gameData().triangleAnimations, c.animations);
    }
}

// Editors merge faces that use one set of vertices and delete those that repeat a vertex.
TEST(GltfExport, NoTwoTrianglesShareTheirVerticesAndNoneRepeatsOne)
{
    KXM model;
    Mesh mesh = makeMesh("hull", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                         {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 3, 2}, {3, 3, 2}});
    model.addMesh(mesh);
    const GltfDocument document = parsed(gltfBytes(model, ModelFileType::Glb));
    ASSERT_EQ(document.meshes.at(0).primitives.size(), 1u);
    const GltfPrimitive& primitive = document.meshes[0].primitives[0];
    std::vector<std::uint32_t> indices;
    GltfDecodeBudget budget(kMaxInputBytes);
    std::string problem;
    ASSERT_TRUE(readGltfIndices(document, primitive.indices, budget, indices, problem)) << problem;
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 6, 7, 8, 9, 1, 3, 2, 10, 11, 12}));
    EXPECT_EQ(document.accessors[primitive.attributes.at("POSITION")].count, 13u);

    const GltfRead read = readGltfBytes(gltfBytes(model, ModelFileType::Glb));
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(describeDifference(unwelded(model), unwelded(read.model)), "");
}

TEST(GltfExport, AMeshWithoutTrianglesIsANodeThatKeepsItsConnectors)
{
    KXM model;
    model.addMesh(makeTriangle("hull"));
    Mesh mounts;
    mounts.setName("mounts");
    mounts.addConnector({0, 9, 0});
    model.addMesh(mounts);
    const GltfRead read = readGltfBytes(gltfBytes(model, ModelFileType::Glb));
    ASSERT_TRUE(read.ok) << read.errors;
    ASSERT_EQ(read.model.meshCount(), 2);
    EXPECT_EQ(read.model.getMesh(1).getName(), "mounts");
    EXPECT_EQ(read.model.getMesh(1).faceCount(), 0u);
    EXPECT_EQ(read.model.getMesh(1).getConnectors(), (std::vector<KXMConnector>{{0, 9, 0}}));
}

TEST(GltfExport, TheSaveCheckNamesWhatGltfCannotHold)
{
    struct Case {
        const char* name;
        void (*damage)(KXM&);
        const char* reason;
    };
    const Case cases[] = {
        {"lone vertices",
         [](KXM& m) {
             Mesh points;
             points.addVertex({1, 2, 3});
             points.addTextureArray({{0, 0}});
             m.addMesh(points);
         },
         "mesh 3 [] has vertices but no triangles, which glTF cannot hold"},
        {"short texture-coordinate set", [](KXM& m) { m.getMesh(1).addTextureArray({{0, 0}}); },
         "mesh 2 [turret] has a texture-coordinate set that does not match its vertices"},
        {"connector at infinity", [](KXM& m) { m.getMesh(0).addConnector({INFINITY, 0, 0}); },
         "mesh 1 [body] has a connector that is not a finite number"},
        {"keyframe not a number", [](KXM& m) { m.getMesh(0).gameData().animation->keyframes[0][3] = NAN; },
         "mesh 1 [body] has animation numbers that are not finite"},
        {"event name not UTF-8", [](KXM& m) { m.gameData().events[0].fileName = "fire\xff.ani"; },
         "the event file name \"fire\\xff.ani\" is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model = fullModel();
        c.damage(model);
        std::string bytes;
        std::string problem;
        EXPECT_FALSE(serializeModel(ModelFileType::Glb, model, bytes, problem));
        EXPECT_EQ(problem, c.reason);
    }
}

TEST(GltfExport, PieThroughGlbGivesTheSamePieFile)
{
    for (const std::string name : {"tank.pie", "animated_v3.pie", "animated_v2.pie", "events_v3.pie", "desert.pie"}) {
        SCOPED_TRACE(name);
        KXM fromPie;
        std::string messages;
        ASSERT_TRUE(loadWithMessages(QString::fromStdString(std::string(ORVA_TEST_DATA_DIR) + "/pie/" + name), fromPie, messages));
        std::string pie;
        std::string problem;
        ASSERT_TRUE(serializeModel(ModelFileType::Pie, fromPie, pie, problem)) << problem;
        const GltfRead read = readGltfBytes(gltfBytes(fromPie, ModelFileType::Glb));
        ASSERT_TRUE(read.ok) << read.errors;
        std::string pieAgain;
        ASSERT_TRUE(serializeModel(ModelFileType::Pie, read.model, pieAgain, problem)) << problem;
        EXPECT_EQ(pieAgain, pie);
    }
}

TEST(GltfExport, ALevelWithoutPointsKeepsThePageAndTheTypeBits)
{
    // As real files have it: the only level is empty, so no primitive names the page.
    for (const std::string& text : {std::string("PIE 3\nTYPE 10200\nTEXTURE 0 page-9.png 0 0\nLEVELS 1\nLEVEL 1\n"
                                               "POINTS 0\nPOLYGONS 0\n"),
                                   std::string("PIE 2\nTYPE 10a00\nTEXTURE 0 page-3.png 256 256\nLEVELS 1\nLEVEL 1\n"
                                               "POINTS 0\nPOLYGONS 0\nCONNECTORS 1\n\t0 0 5\n")}) {
        SCOPED_TRACE(text);
        KXM fromPie;
        std::istringstream in(text);
        LoadReport report;
        ASSERT_TRUE(readModel(ModelFileType::Pie, in, fromPie, report)) << report.oneLine();
        std::string pie;
        std::string problem;
        ASSERT_TRUE(serializeModel(ModelFileType::Pie, fromPie, pie, problem)) << problem;
        for (const ModelFileType type : {ModelFileType::Gltf, ModelFileType::Glb}) {
            SCOPED_TRACE(modelFileTypeName(type));
            const GltfRead read = readGltfBytes(gltfBytes(fromPie, type));
            ASSERT_TRUE(read.ok) << read.errors;
            EXPECT_EQ(read.model.getTexture(TexDiffuse), fromPie.getTexture(TexDiffuse));
            std::string pieAgain;
            ASSERT_TRUE(serializeModel(ModelFileType::Pie, read.model, pieAgain, problem)) << problem;
            EXPECT_EQ(pieAgain, pie);
        }
    }
}

TEST(GltfExport, EveryOtherFormatsModelGoesThroughGltfWhole)
{
    KXM original = fullModel();
    original.clearTextures();
    original.setTexture(TexDiffuse, "page-12.png");
    for (const ModelFileType from : {ModelFileType::Kxm, ModelFileType::Obj, ModelFileType::ThreeDs, ModelFileType::Pie}) {
        SCOPED_TRACE(modelFileTypeName(from));
        std::string bytes;
        std::string problem;
        ASSERT_TRUE(serializeModel(from, original, bytes, problem)) << problem;
        KXM loaded;
        std::istringstream in(bytes);
        LoadReport report;
        ASSERT_TRUE(readModel(from, in, loaded, report) && checkLoadedModel(loaded, problem)) << report.oneLine() << problem;
        for (const ModelFileType to : {ModelFileType::Gltf, ModelFileType::Glb}) {
            GltfRead read = readGltfBytes(gltfBytes(loaded, to));
            ASSERT_TRUE(read.ok) << read.errors;
            // glTF has no image without a name: the empty normal-map slot a PIE file gives
            // comes back as no slot, which every writer treats alike.
            if (loaded.getTexture(TexNormalMap).empty() && loaded.getTextures().count(TexNormalMap))
                read.model.setTexture(TexNormalMap, "");
            EXPECT_EQ(describeDifference(unwelded(loaded), unwelded(read.model)), "");
        }
    }
}

TEST(GltfExport, AssimpReadsOrvasFilesWithTheSameTriangles)
{
    if (!hasAssimp())
        GTEST_SKIP() << "assimp is not installed (scripts/install-deps.sh installs it)";
    TempDir folder;
    for (const std::string name : {"model.gltf", "model.glb"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = saveModelFile(QString::fromStdString(folder.file(name)), fullModel());
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_EQ(assimpCounts(folder.file(name)), "Vertices: 7\nFaces: 3\n");
    }
}

TEST(GltfExport, AModelWithoutMeshesSavesAndLoadsAgain)
{
    // A scene without nodes or extras once went out as null, which no reader takes.
    KXM empty;
    for (const ModelFileType type : {ModelFileType::Gltf, ModelFileType::Glb}) {
        SCOPED_TRACE(modelFileTypeName(type));
        const GltfRead read = readGltfBytes(gltfBytes(empty, type));
        EXPECT_TRUE(read.ok) << read.errors;
        EXPECT_EQ(read.model.meshCount(), 0);
    }
}

// The save check's size is what the writer makes at the least, so that it never refuses a
// file the reader would take; and near it, so that it refuses before the document is built.
TEST(GltfExport, TheSaveCheckKnowsTheLeastSizeOfTheFile)
{
    KXM large;
    for (int m = 0; m < 2; ++m) {
        Mesh mesh;
        Mesh::TextureArray uvs;
        for (int v = 0; v < 60000; ++v) {
            mesh.addVertex({static_cast<float>(v), static_cast<float>(m), 0.5f});
            uvs.push_back({0.25f, 0.75f});
            if (v % 3 == 2)
                mesh.addTriangle({static_cast<std::uint16_t>(v - 2), static_cast<std::uint16_t>(v - 1), static_cast<std::uint16_t>(v)});
        }
        mesh.addTextureArray(uvs);
        large.addMesh(mesh);
    }
    const std::uint64_t least = gltfLeastFileBytes(large);
    const std::uint64_t glb = gltfBytes(large, ModelFileType::Glb).size();
    EXPECT_LE(least, glb);
    EXPECT_GE(least, glb - glb / 10);
    EXPECT_LE(least, gltfBytes(large, ModelFileType::Gltf).size());
}

// The save's check tells from the model alone that the file would be too large or take the
// reader too much memory, before a document of hundreds of thousands of nodes is built.
TEST(GltfExport, TheSaveCheckRefusesWhatTheReaderWouldBeforeTheFileIsMade)
{
    const auto withConnectors = [](int meshes, int connectors) {
        KXM model;
        for (int m = 0; m < meshes; ++m) {
            Mesh mesh = makeTriangle("m" + std::to_string(m));
            for (int c = 0; c < connectors; ++c)
                mesh.addConnector({1.0f, 2.0f, static_cast<float>(c)});
            model.addMesh(mesh);
        }
        return model;
    };
    struct Case {
        const char* name;
        KXM model;
        std::string problem;
    };
    const Case cases[] = {
        {"few connectors", withConnectors(100, 4), ""},
        {"more JSON values than the reader takes", withConnectors(10000, 40),
         "ORVA would not read the glTF file back: the JSON text holds more than 1000000 values"},
        {"nodes that would take too much memory", withConnectors(2, 75000),
         "ORVA would not read the glTF file back: the JSON text would take 262 MiB to read, more than the 170 MiB a "
         "file of its size may take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gltfSaveProblem(c.model), c.problem);
    }
}
