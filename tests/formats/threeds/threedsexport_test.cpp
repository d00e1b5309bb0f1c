#include "loadmessages.h"
#include "threeds/lib3dsadapter.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "tempdir.h"
#include "threedsbytes.h"
#include "threeds/threedsexport.h"

#include <gtest/gtest.h>

using namespace threeds;

namespace {

// Two meshes whose names sort against their order, and an unnamed one.
KXM sampleModel()
{
    KXM model;
    model.setTexture(TexDiffuse, "skin.png");
    model.addMesh(makeMesh("b_body", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}}, {{0, 1, 2}, {1, 3, 2}}));
    model.addMesh(makeTriangle("a_turret", 0, 0, 2));
    model.addMesh(makeTriangle("", 5, 0, 0));
    return model;
}

// Position and texture coordinate of one corner.
std::pair<Vertex<float>, UV<float>> cornerOf(const Mesh& mesh, std::uint16_t index)
{
    return {mesh.getVertices()[index], mesh.getTextureArrays()[0][index]};
}

// Meshes whose file spans many times the writer's window, each point and face different.
KXM largeModel()
{
    KXM model;
    for (int m = 0; m < 6; ++m) {
        Mesh mesh;
        mesh.setName("part" + std::to_string(m));
        Mesh::TextureArray uvs;
        const int points = 3000 + 500 * m;
        for (int i = 0; i < points; ++i) {
            mesh.addVertex({static_cast<float>(i), static_cast<float>(m), i * 0.5f});
            uvs.push_back({i * 0.25f, m * 0.125f});
        }
        mesh.addTextureArray(uvs);
        for (int i = 0; i + 2 < points; ++i)
            mesh.addTriangle({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 2),
                              static_cast<std::uint16_t>((i * 7) % points)});
        model.addMesh(mesh);
    }
    return model;
}

// A file held in a string, written in place when seeking is allowed and only appended to
// otherwise; a write that would reach past limit bytes fails.
class StringBuffer : public std::streambuf {
public:
    StringBuffer(bool canSeek, std::size_t limit) : m_canSeek(canSeek), m_limit(limit) {}
    const std::string& bytes() const { return m_bytes; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        const auto size = static_cast<std::size_t>(count);
        if (m_at + size > m_limit)
            return 0;
        m_bytes.resize(std::max(m_bytes.size(), m_at + size));
        m_bytes.replace(m_at, size, data, size);
        m_at += size;
        return count;
    }
    int_type overflow(int_type c) override
    {
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override
    {
        const off_type base = direction == std::ios_base::beg ? 0
                              : direction == std::ios_base::cur ? off_type(m_at)
                                                                : off_type(m_bytes.size());
        return seekpos(pos_type(base + offset), mode);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        const auto at = static_cast<std::size_t>(off_type(position));
        if (!m_canSeek || off_type(position) < 0 || at > m_bytes.size())
            return pos_type(off_type(-1));
        m_at = at;
        return position;
    }

private:
    bool m_canSeek;
    std::size_t m_limit;
    std::string m_bytes;
    std::size_t m_at = 0;
};

} // namespace

TEST(ThreeDsExport, SeekingAndAppendingStreamsGetTheSameBytes)
{
    const std::pair<const char*, KXM> cases[] = {{"small", sampleModel()}, {"large", largeModel()}};
    for (const auto& [name, model] : cases) {
        SCOPED_TRACE(name);
        StringBuffer appending(false, std::string::npos);
        std::ostream appendingOut(&appending);
        ASSERT_TRUE(model.exportTo3DS(appendingOut));
        StringBuffer seeking(true, std::string::npos);
        std::ostream seekingOut(&seeking);
        ASSERT_TRUE(model.exportTo3DS(seekingOut));
        EXPECT_EQ(seeking.bytes(), appending.bytes());
        // The file starts where the stream stands and leaves it at its end.
        std::ostringstream after("text before ", std::ios_base::ate);
        ASSERT_TRUE(model.exportTo3DS(after));
        after << "after";
        EXPECT_EQ(after.str(), "text before " + appending.bytes() + "after");
    }
}

TEST(ThreeDsExport, EveryMeshGetsItsOwnRecords)
{
    const KXM model = largeModel();
    const Lib3dsFilePtr file = readThreeDsRecords(exportBytes(model));
    ASSERT_TRUE(file);
    const std::vector<const Lib3dsMesh*> records = threeDsMeshes(*file);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(model.meshCount()));
    for (int m = 0; m < model.meshCount(); ++m) {
        SCOPED_TRACE(m);
        const Mesh& mesh = model.getMesh(m);
        const Lib3dsMesh& record = *records[m];
        EXPECT_EQ(threeDsMeshName(record), mesh.getName());
        ASSERT_EQ(threeDsPointCount(record), mesh.vertexCount());
        ASSERT_EQ(threeDsTexelCount(record), mesh.vertexCount());
        ASSERT_EQ(threeDsFaceCount(record), mesh.faceCount());
        for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
            const Vertex<float>& v = mesh.getVertices()[i];
            const UV<float>& uv = mesh.getTextureArrays()[0][i];
            ASSERT_EQ(threeDsPoint(record, i), (std::array<float, 3>{v.x, v.z, v.y})) << i;
            ASSERT_EQ(threeDsTexel(record, i), (std::array<float, 2>{uv.u, 1.0f - uv.v})) << i;
        }
        for (std::size_t i = 0; i < mesh.faceCount(); ++i) {
            const TriangleIndices& t = mesh.getIndices()[i];
            ASSERT_EQ(threeDsFace(record, i), (std::array<std::uint16_t, 3>{t.c, t.b, t.a})) << i;
        }
    }
}

TEST(ThreeDsExport, FailingStreamFailsTheExport)
{
    for (const bool canSeek : {false, true}) {
        for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{200000}}) {
            SCOPED_TRACE(std::string(canSeek ? "seeking" : "appending") + ", limit " + std::to_string(limit));
            StringBuffer buffer(canSeek, limit);
            std::ostream out(&buffer);
            EXPECT_FALSE(largeModel().exportTo3DS(out));
            EXPECT_TRUE(out.bad());
        }
    }
}

TEST(ThreeDsExport, RoundTripKeepsTrianglesOrderAndNames)
{
    const KXM original = sampleModel();
    KXM back;
    const ImportResult result = import(exportBytes(original), back);
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(back.getTexture(TexDiffuse), "skin.png");
    ASSERT_EQ(back.meshCount(), original.meshCount());
    for (int m = 0; m < original.meshCount(); ++m) {
        SCOPED_TRACE(m);
        const Mesh& before = original.getMesh(m);
        const Mesh& after = back.getMesh(m);
        EXPECT_EQ(after.getName(), before.getName());
        ASSERT_EQ(after.faceCount(), before.faceCount());
        // (a, b, c) comes back as (c, a, b): the same triangle, the same winding.
        for (std::size_t t = 0; t < before.faceCount(); ++t) {
            const TriangleIndices& was = before.getIndices()[t];
            const TriangleIndices& is = after.getIndices()[t];
            EXPECT_EQ(cornerOf(after, is.a), cornerOf(before, was.c));
            EXPECT_EQ(cornerOf(after, is.b), cornerOf(before, was.a));
            EXPECT_EQ(cornerOf(after, is.c), cornerOf(before, was.b));
        }
    }
}

TEST(ThreeDsExport, WritesRecordsAsLib3dsReadsThem)
{
    KXM model;
    model.setTexture(TexDiffuse, std::string(80, 't'));
    Mesh mesh0 = makeMesh(std::string(70, 'm'), {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}});
    model.addMesh(mesh0);
    std::string bytes = exportBytes(model);
    ASSERT_FALSE(bytes.empty());

    const Lib3dsFilePtr file = readThreeDsRecords(bytes);
    ASSERT_TRUE(file);
    const std::vector<ThreeDsMaterialNames> materials = threeDsMaterials(*file);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].name, "default");
    EXPECT_EQ(materials[0].textureName, std::string(63, 't'));
    const std::vector<const Lib3dsMesh*> meshes = threeDsMeshes(*file);
    ASSERT_EQ(meshes.size(), 1u);
    const Lib3dsMesh& record = *meshes[0];
    EXPECT_EQ(threeDsMeshName(record), std::string(63, 'm'));
    ASSERT_EQ(threeDsPointCount(record), 3u);
    ASSERT_EQ(threeDsTexelCount(record), 3u);
    ASSERT_EQ(threeDsFaceCount(record), 1u);
    EXPECT_EQ(threeDsPoint(record, 1), (std::array<float, 3>{4, 6, 5}));
    // makeMesh gives vertex 1 the coordinate (0.1, 0.9).
    EXPECT_EQ(threeDsTexel(record, 1), (std::array<float, 2>{0.1f, 1.0f - 0.9f}));
    EXPECT_EQ(threeDsFace(record, 0), (std::array<std::uint16_t, 3>{2, 1, 0}));
}

TEST(ThreeDsExport, ModelWithoutMeshesWritesTheDefaultMaterialOnly)
{
    const std::string bytes = exportBytes(KXM());
    const Lib3dsFilePtr file = readThreeDsRecords(bytes);
    ASSERT_TRUE(file);
    EXPECT_TRUE(threeDsMeshes(*file).empty());
    ASSERT_EQ(threeDsMaterials(*file).size(), 1u);
    KXM back;
    ASSERT_TRUE(import(bytes, back).ok);
    EXPECT_EQ(back.meshCount(), 0);
    EXPECT_EQ(back.getTexture(TexDiffuse), "");
}

TEST(ThreeDsExport, RefusesWhatCannotBeWrittenWhole)
{
    Mesh manyVertices;
    for (int i = 0; i < 65536; ++i)
        manyVertices.addVertex({static_cast<float>(i), 0, 0});
    manyVertices.addTextureArray(Mesh::TextureArray(65536, UV<float>{0, 0}));
    Mesh manyTriangles = makeTriangle("T");
    for (int i = 0; i < 65535; ++i)
        manyTriangles.addTriangle({0, 1, 2});
    Mesh shortSet = makeTriangle("S");
    shortSet.addVertex({9, 9, 9});
    const std::vector<std::pair<Mesh, std::string>> cases = {
        {manyVertices, "mesh 1 [] has more than 65535 vertices, more than a 3DS mesh holds"},
        {manyTriangles, "mesh 1 [T] has more than 65535 triangles, more than a 3DS mesh holds"},
        {shortSet, "mesh 1 [S] has texture coordinates that do not match its vertices"},
    };
    for (const auto& [mesh0, reason] : cases) {
        SCOPED_TRACE(reason);
        KXM model;
        model.addMesh(mesh0);
        EXPECT_EQ(threeDsSaveProblem(model), reason);
        std::ostringstream out;
        EXPECT_FALSE(model.exportTo3DS(out));
        EXPECT_EQ(out.str(), "");
    }
}

TEST(ThreeDsExport, DispatchSavesAndLoadsThreeDsFiles)
{
    TempDir dir;
    const std::string path = dir.file("tank.3DS");
    const KXM original = sampleModel();
    const SaveResult saved = saveModelFile(QString::fromStdString(path), original);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    KXM loaded;
    std::string messages;
    ASSERT_TRUE(loadWithMessages(QString::fromStdString(path), loaded, messages)) << messages;
    EXPECT_EQ(messages, "");
    EXPECT_EQ(loaded.meshCount(), 3);
    EXPECT_EQ(loaded.getMesh(0).getName(), "b_body");

    // A refused save leaves the file that is there as it was.
    const std::string before = readFile(path);
    KXM tooBig;
    Mesh big = makeTriangle("Big");
    for (int i = 0; i < 65535; ++i)
        big.addTriangle({0, 1, 2});
    tooBig.addMesh(big);
    const SaveResult refused = saveModelFile(QString::fromStdString(path), tooBig);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error.toStdString(), "mesh 1 [Big] has more than 65535 triangles, more than a 3DS mesh holds");
    EXPECT_EQ(readFile(path), before);

    KXM damaged;
    ASSERT_FALSE(loadWithMessages(QString::fromStdString(dir.write("cut.3ds", before.substr(0, 40))), damaged, messages));
    EXPECT_EQ(messages, "Loading 3DS file failed. the main chunk is " + std::to_string(before.size())
                            + " bytes long but the file has 40");
}
