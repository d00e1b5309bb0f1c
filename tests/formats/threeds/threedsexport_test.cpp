/*
 * Exports models as 3DS and checks the bytes written, the records lib3ds reads from them and the
 * model an import gives back. The builders in the anonymous namespace make the input, and
 * StringBuffer plays an output file that may or may not seek and can run full. The expectations
 * share three rules: y and z change places, v becomes 1 - v, and a face (a, b, c) is stored as (c,
 * b, a), which an import turns into (c, a, b). Records listed through lib3ds come sorted by name,
 * while an imported model keeps the file's order, so tests must index the two differently.
 */
#include "loadmessages.h"
#include "threeds/lib3dsadapter.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "tempdir.h"
#include "threedsbytes.h"
#include "threeds/threedsexport.h"
#include "unkeptdata.h"

#include <gtest/gtest.h>

using namespace threeds;

namespace {

// Two meshes whose names sort against their order, and an unnamed one.
KXM sampleModel()
{
    KXM model;
    model.setTexture(TexDiffuse, "skin.png");
    // The body's two triangles share the edge between vertices 1 and 2, so six corners draw on
    // four vertices.
    model.addMesh(makeMesh("b_body", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}}, {{0, 1, 2}, {1, 3, 2}}));
    model.addMesh(makeTriangle("a_turret", 0, 0, 2));
    model.addMesh(makeTriangle("", 5, 0, 0));
    return model;
}

// Position and texture coordinate of one corner.
std::pair<Vertex<float>, UV<float>> cornerOf(const Mesh& mesh, std::uint16_t index)
{
    // Returned by value, so corners of two meshes can be compared whatever numbers their vertices
    // have. The mesh needs a first texture array that reaches index, since neither lookup is
    // checked.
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
        // From 3000 points for part0 to 5500 for part5, 25,500 in all. The largest index stays far
        // below 65,536, so the casts to 16 bits below lose nothing.
        const int points = 3000 + 500 * m;
        for (int i = 0; i < points; ++i) {
            // Halves, quarters and eighths of these small integers are exact as floats, so the
            // records can be compared with == after the export has computed 1 - v.
            mesh.addVertex({static_cast<float>(i), static_cast<float>(m), i * 0.5f});
            uvs.push_back({i * 0.25f, m * 0.125f});
        }
        mesh.addTextureArray(uvs);
        // The third corner jumps about the mesh instead of following i: triangle 1 is (1, 3, 7)
        // and triangle 1000 of part0 is (1000, 1002, 1000), because 7000 % 3000 is 1000. Faces
        // that repeat a corner are therefore part of the input and must be written like the
        // others.
        for (int i = 0; i + 2 < points; ++i)
            mesh.addTriangle({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 2),
                              static_cast<std::uint16_t>((i * 7) % points)});
        model.addMesh(mesh);
    }
    return model;
}

// A size × size grid of vertices, each with its own texture coordinate, in two triangles a cell.
Mesh gridMesh(const std::string& name, int size)
{
    Mesh mesh;
    mesh.setName(name);
    Mesh::TextureArray uvs;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            mesh.addVertex({static_cast<float>(x), static_cast<float>(y), 0});
            uvs.push_back({x / float(size), y / float(size)});
        }
    }
    mesh.addTextureArray(uvs);
    for (int y = 0; y + 1 < size; ++y) {
        for (int x = 0; x + 1 < size; ++x) {
            // Vertices are numbered row by row, as they were added above. A size of 256 is the
            // largest that works: its last vertex is 255 * 256 + 255 = 65535, the highest 16-bit
            // index.
            const auto at = [size](int cx, int cy) { return static_cast<std::uint16_t>(cy * size + cx); };
            // Both triangles wind the same way and share the diagonal from (x + 1, y) to (x, y +
            // 1).
            mesh.addTriangle({at(x, y), at(x + 1, y), at(x, y + 1)});
            mesh.addTriangle({at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
        }
    }
    return mesh;
}

// vertices points on a line, each with its own texture coordinate, and triangles triangles
// that walk round them.
Mesh ringMesh(const std::string& name, std::size_t vertices, std::size_t triangles)
{
    Mesh mesh;
    mesh.setName(name);
    Mesh::TextureArray uvs;
    for (std::size_t i = 0; i < vertices; ++i) {
        mesh.addVertex({static_cast<float>(i), 1, 2});
        uvs.push_back({i / float(vertices), 0.5f});
    }
    mesh.addTextureArray(uvs);
    // The remainder closes the ring and lets triangles outnumber vertices: with 3 vertices the
    // corners go (0, 1, 2), (1, 2, 0), (2, 0, 1) and then repeat. At least 3 vertices are needed
    // for a triangle to have three different corners.
    for (std::size_t i = 0; i < triangles; ++i)
        mesh.addTriangle({static_cast<std::uint16_t>(i % vertices), static_cast<std::uint16_t>((i + 1) % vertices),
                          static_cast<std::uint16_t>((i + 2) % vertices)});
    return mesh;
}

// A file held in a string, written in place when seeking is allowed and only appended to
// otherwise; a write that would reach past limit bytes fails.
class StringBuffer : public std::streambuf {
public:
    // A limit of npos stands for no limit.
    StringBuffer(bool canSeek, std::size_t limit) : m_canSeek(canSeek), m_limit(limit) {}
    const std::string& bytes() const { return m_bytes; }

protected:
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        const auto size = static_cast<std::size_t>(count);
        // A write is taken whole or not at all. The short count makes std::ostream::write set
        // badbit, which is how a full disk reaches the exporter here. The limit applies to where
        // the write ends, so rewriting earlier bytes still works when the buffer is full.
        if (m_at + size > m_limit)
            return 0;
        // Taking the larger size keeps the bytes behind an overwritten stretch: with 100 bytes
        // held and the position at 6, a 4-byte write replaces bytes 6 to 9 and the size stays 100.
        m_bytes.resize(std::max(m_bytes.size(), m_at + size));
        m_bytes.replace(m_at, size, data, size);
        m_at += size;
        return count;
    }
    int_type overflow(int_type c) override
    {
        // No put area is ever set, so a character put singly arrives here and goes through the
        // same limit check as a block.
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override
    {
        const off_type base = direction == std::ios_base::beg ? 0
                              : direction == std::ios_base::cur ? off_type(m_at)
                                                                : off_type(m_bytes.size());
        // Going through seekpos makes even a query of the current position fail on an appending
        // buffer: tellp asks for offset 0 from cur and gets -1, which tells a writer that it
        // cannot seek.
        return seekpos(pos_type(base + offset), mode);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        const auto at = static_cast<std::size_t>(off_type(position));
        // The end itself is a valid target but nothing beyond it is, so a seek can't leave a gap.
        // A refused seek leaves m_at where it was.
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
    // The small file and one many times the writer's window take different routes through its
    // buffering, so both are compared.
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
        // The stream already stands at byte 12. A writer that went back to fill in a chunk length
        // by its offset in the file, without adding the 12, would damage "text before ".
        ASSERT_TRUE(model.exportTo3DS(after));
        // This lands behind the model only if the export has returned to the end after any seek
        // back.
        after << "after";
        EXPECT_EQ(after.str(), "text before " + appending.bytes() + "after");
    }
}

TEST(ThreeDsExport, EveryMeshGetsItsOwnRecords)
{
    const KXM model = largeModel();
    const Lib3dsFilePtr file = readThreeDsRecords(exportBytes(model));
    ASSERT_TRUE(file);
    // lib3ds lists by name, and part0 to part5 sort in the order they were added, so records[m]
    // belongs to mesh m. An eleventh mesh, part10, would sort before part2 and break the pairing.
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
            // 3DS has height in z where the model has it in y, so the last two coordinates change
            // places.
            ASSERT_EQ(threeDsPoint(record, i), (std::array<float, 3>{v.x, v.z, v.y})) << i;
            ASSERT_EQ(threeDsTexel(record, i), (std::array<float, 2>{uv.u, 1.0f - uv.v})) << i;
        }
        for (std::size_t i = 0; i < mesh.faceCount(); ++i) {
            const TriangleIndices& t = mesh.getIndices()[i];
            // Exchanging two axes mirrors the mesh, which would turn its faces inside out. The
            // reversed corner order undoes that.
            ASSERT_EQ(threeDsFace(record, i), (std::array<std::uint16_t, 3>{t.c, t.b, t.a})) << i;
        }
    }
}

TEST(ThreeDsExport, FailingStreamFailsTheExport)
{
    for (const bool canSeek : {false, true}) {
        // The limits stop the write at its first byte, near the start, and in the middle of the
        // mesh data: the points alone take 25,500 * 12 = 306,000 bytes, more than 200,000.
        for (const std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{200000}}) {
            SCOPED_TRACE(std::string(canSeek ? "seeking" : "appending") + ", limit " + std::to_string(limit));
            StringBuffer buffer(canSeek, limit);
            std::ostream out(&buffer);
            EXPECT_FALSE(largeModel().exportTo3DS(out));
            // The stream must still show the failure afterwards, so the writer may not clear its
            // state on the way out.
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
    // A plain export has to come back without a single message, not merely load.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(back.getTexture(TexDiffuse), "skin.png");
    ASSERT_EQ(back.meshCount(), original.meshCount());
    for (int m = 0; m < original.meshCount(); ++m) {
        SCOPED_TRACE(m);
        const Mesh& before = original.getMesh(m);
        const Mesh& after = back.getMesh(m);
        // Importing has to restore the order of the model: b_body is first again although lib3ds
        // sorts a_turret before it, and the unnamed mesh stays unnamed and last.
        EXPECT_EQ(after.getName(), before.getName());
        ASSERT_EQ(after.faceCount(), before.faceCount());
        // (a, b, c) comes back as (c, a, b): the same triangle, the same winding.
        for (std::size_t t = 0; t < before.faceCount(); ++t) {
            const TriangleIndices& was = before.getIndices()[t];
            const TriangleIndices& is = after.getIndices()[t];
            // Corners are compared by position and texture coordinate, so the test doesn't depend
            // on how the import numbers its vertices.
            EXPECT_EQ(cornerOf(after, is.a), cornerOf(before, was.c));
            EXPECT_EQ(cornerOf(after, is.b), cornerOf(before, was.a));
            EXPECT_EQ(cornerOf(after, is.c), cornerOf(before, was.b));
        }
    }
}

TEST(ThreeDsExport, WritesRecordsAsLib3dsReadsThem)
{
    KXM model;
    // Both names are longer than the 64 bytes lib3ds has for one, terminator included, so 63
    // characters are expected back of the 80 and the 70.
    model.setTexture(TexDiffuse, std::string(80, 't'));
    Mesh mesh0 = makeMesh(std::string(70, 'm'), {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}});
    model.addMesh(mesh0);
    std::string bytes = exportBytes(model);
    ASSERT_FALSE(bytes.empty());

    const Lib3dsFilePtr file = readThreeDsRecords(bytes);
    ASSERT_TRUE(file);
    const std::vector<ThreeDsMaterialNames> materials = threeDsMaterials(*file);
    // The model's one diffuse texture becomes a single material that carries the file name.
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
    // Vertex 1 is (4, 5, 6), and its y and z change places.
    EXPECT_EQ(threeDsPoint(record, 1), (std::array<float, 3>{4, 6, 5}));
    // makeMesh gives vertex 1 the coordinate (0.1, 0.9).
    EXPECT_EQ(threeDsTexel(record, 1), (std::array<float, 2>{0.1f, 1.0f - 0.9f}));
    EXPECT_EQ(threeDsFace(record, 0), (std::array<std::uint16_t, 3>{2, 1, 0}));
}

// Each mesh's lists byte for byte, built by hand: the points and texels right after the
// triangle object's header, the identity matrix, the faces with their flags and smoothing masks.
TEST(ThreeDsExport, WritesEachMeshsListsInTheirChunks)
{
    KXM model;
    model.addMesh(makeMesh("one", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}}));
    Mesh bare;
    bare.setName("bare");
    // This mesh has no texture array, so its expected bytes hold no texel chunk at all. The odd
    // values in the last vertex show that floats pass through bit for bit.
    for (const Vertex<float>& v : {Vertex<float>{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1.5f, 0.25f, 1e-8f}})
        bare.addVertex(v);
    bare.addTriangle({0, 1, 2});
    bare.addTriangle({1, 3, 2});
    model.addMesh(bare);

    // makeMesh gives vertex i the coordinate (i / 10, 1 - i / 10); 3DS counts v from the other edge.
    const auto texel = [](int i) {
        const float u = static_cast<float>(i) / 10.0f;
        // The subtraction is done twice, as makeMesh and the export do it, because rounding keeps
        // it from giving u back: for 0.1f the result is about 0.10000002. Returning u here would
        // fail the byte comparison.
        return Texel{u, 1.0f - (1.0f - u)};
    };
    // Nine numbers for the axes and three zeros for the origin: the points are written as they
    // are, with no transform to apply.
    const std::string identity = matrix({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    // The smoothing chunk holds one 32-bit mask per face, and zero puts the face in no group. The
    // second mesh has two faces and so needs two masks.
    const std::string smoothNone = chunk(kSmoothGroup, le32(0));
    const std::string expected =
        threeds::mesh("one", points({{1, 3, 2}, {4, 6, 5}, {7, 9, 8}})
                                 + texels({texel(0), texel(1), texel(2)}) + identity
                                 + faces({{2, 1, 0}}, smoothNone))
        + threeds::mesh("bare", points({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-1.5f, 1e-8f, 0.25f}}) + identity
                                    + faces({{2, 1, 0}, {2, 3, 1}}, chunk(kSmoothGroup, le32(0) + le32(0))));
    for (const bool canSeek : {false, true}) {
        SCOPED_TRACE(canSeek ? "seeking" : "appending");
        StringBuffer buffer(canSeek, std::string::npos);
        std::ostream out(&buffer);
        ASSERT_TRUE(model.exportTo3DS(out));
        // The meshes end the file.
        const std::string& bytes = buffer.bytes();
        // Without this check a shorter file would make the subtraction below wrap around and
        // substr throw. Comparing the tail leaves the header and material out of the test.
        ASSERT_GE(bytes.size(), expected.size());
        EXPECT_EQ(bytes.substr(bytes.size() - expected.size()), expected);
    }
}

// A list the file's 16-bit counts cannot hold fails the write instead of being cut short.
TEST(ThreeDsExport, ListsPastTheCountsFailTheWrite)
{
    // The pairs are points and faces. 70000 is over the 16-bit maximum of 65535 and would be
    // stored as 70000 - 65536 = 4464 if it were cut, while the last case has both lists exactly at
    // the maximum and must succeed.
    const std::pair<const char*, std::array<std::size_t, 2>> cases[] = {
        {"points", {70000, 1}}, {"faces", {3, 70000}}, {"largest", {65535, 65535}}};
    for (const auto& [name, counts] : cases) {
        SCOPED_TRACE(name);
        const Lib3dsFilePtr file = newThreeDsFile();
        std::vector<Lib3dsMeshPtr> records;
        // The record starts with empty lists; the callback below sets their sizes while the file
        // is being written.
        records.push_back(newThreeDsMesh("m", 0, false, 0));
        appendThreeDsMeshes(*file, std::move(records));
        // The init capture is needed because C++17 doesn't let a lambda capture a structured
        // binding by its plain name. The callback sizes the lists without filling them, since the
        // test looks at nothing but the counts.
        const auto lists = [&counts = counts](std::size_t, ThreeDsListRoom& room) {
            return room.resize(counts[0], true, counts[1]);
        };
        std::ostringstream out;
        const bool fits = counts[0] <= 65535 && counts[1] <= 65535;
        EXPECT_EQ(writeThreeDsRecords(*file, lists, out), fits);
        if (fits) {
            const Lib3dsFilePtr back = readThreeDsRecords(out.str());
            ASSERT_TRUE(back);
            ASSERT_EQ(threeDsMeshes(*back).size(), 1u);
            EXPECT_EQ(threeDsPointCount(*threeDsMeshes(*back)[0]), counts[0]);
            EXPECT_EQ(threeDsFaceCount(*threeDsMeshes(*back)[0]), counts[1]);
        }
    }
}

TEST(ThreeDsExport, ModelWithoutMeshesWritesTheDefaultMaterialOnly)
{
    const std::string bytes = exportBytes(KXM());
    const Lib3dsFilePtr file = readThreeDsRecords(bytes);
    ASSERT_TRUE(file);
    EXPECT_TRUE(threeDsMeshes(*file).empty());
    ASSERT_EQ(threeDsMaterials(*file).size(), 1u);
    KXM back;
    // A file without meshes is a valid one: the import succeeds and gives an empty model, not an
    // error.
    ASSERT_TRUE(import(bytes, back).ok);
    EXPECT_EQ(back.meshCount(), 0);
    EXPECT_EQ(back.getTexture(TexDiffuse), "");
}

TEST(ThreeDsExport, SplitsMeshesOverTheRecordCountsIntoWholeTrianglesInOrder)
{
    KXM model;
    // One vertex too many for a record, and nearly twice the triangles it can hold, so two parts
    // are the fewest possible.
    model.addMesh(gridMesh("grid", 256));  // 65,536 vertices, 130,050 triangles
    model.addMesh(ringMesh("ring", 65535, 65536));  // over the triangle count only
    model.addMesh(ringMesh("bound", 65535, 65535));  // at both counts: whole
    model.addMesh(makeTriangle("after"));
    const std::string bytes = exportBytes(model);
    ASSERT_FALSE(bytes.empty());

    const Lib3dsFilePtr file = readThreeDsRecords(bytes);
    ASSERT_TRUE(file);
    std::vector<std::string> names;
    for (const Lib3dsMesh* record : threeDsMeshes(*file)) {
        names.push_back(threeDsMeshName(*record));
        EXPECT_LE(threeDsPointCount(*record), 65535u) << names.back();
        EXPECT_LE(threeDsFaceCount(*record), 65535u) << names.back();
    }
    // lib3ds lists the records by name.
    EXPECT_EQ(names, (std::vector<std::string>{"after", "bound", "grid.1", "grid.2", "ring.1", "ring.2"}));

    KXM back;
    const ImportResult result = import(bytes, back);
    ASSERT_TRUE(result.ok) << result.err;
    // Each mesh's triangles, in order, across its parts: (a, b, c) comes back as (c, a, b).
    const std::vector<std::pair<int, int>> partsOf = {{0, 2}, {2, 2}, {4, 1}, {5, 1}};
    // Each pair in partsOf is the first imported mesh and the number of parts. These follow the
    // file's order, so grid is 0 and 1, ring 2 and 3, bound 4 and after 5, unlike the sorted names
    // above.
    for (int m = 0; m < model.meshCount(); ++m) {
        SCOPED_TRACE(m);
        const Mesh& before = model.getMesh(m);
        // Runs on from one part to the next, so a triangle that is lost, doubled or moved at a
        // seam shifts the comparisons that follow it.
        std::size_t t = 0;
        for (int p = partsOf[m].first; p < partsOf[m].first + partsOf[m].second; ++p) {
            const Mesh& part = back.getMesh(p);
            for (const TriangleIndices& is : part.getIndices()) {
                ASSERT_LT(t, before.faceCount());
                // t has moved on by the time a failure prints it, so the messages count triangles
                // from 1.
                const TriangleIndices& was = before.getIndices()[t++];
                ASSERT_EQ(cornerOf(part, is.a), cornerOf(before, was.c)) << t;
                ASSERT_EQ(cornerOf(part, is.b), cornerOf(before, was.a)) << t;
                ASSERT_EQ(cornerOf(part, is.c), cornerOf(before, was.b)) << t;
            }
        }
        // Catches triangles missing from the end, which the loop above can't notice.
        EXPECT_EQ(t, before.faceCount());
    }

    EXPECT_EQ(unkeptData(model, ModelFileType::ThreeDs),
              (std::vector<std::string>{
                  "mesh 1 [grid] (65536 vertices, 130050 triangles) is written as the 2 3DS meshes grid.1 to grid.2, "
                  "since a 3DS mesh holds at most 65535 vertices and 65535 triangles",
                  "mesh 2 [ring] (65535 vertices, 65536 triangles) is written as the 2 3DS meshes ring.1 to ring.2, "
                  "since a 3DS mesh holds at most 65535 vertices and 65535 triangles"}));
    // The split is a matter of the 3DS counts, so the same model saved as OBJ has nothing to
    // report.
    EXPECT_EQ(unkeptData(model, ModelFileType::Obj), std::vector<std::string>());
}

TEST(ThreeDsExport, RefusesWhatCannotBeReadBackWhole)
{
    KXM shortSet;
    Mesh mesh0 = makeTriangle("S");
    // A fourth vertex without a texture coordinate leaves the set one short, at 3 for 4 vertices.
    mesh0.addVertex({9, 9, 9});
    shortSet.addMesh(mesh0);
    // The parts of a large mesh count as meshes of the file.
    KXM manyParts;
    // One triangle over the maximum makes two parts. With the 9999 small meshes added below, the
    // model has 10000 meshes, which would be allowed, but the file would need 10001.
    manyParts.addMesh(ringMesh("ring", 3, 65536));
    for (std::size_t i = 1; i < kMaxModelMeshes; ++i)
        manyParts.addMesh(makeTriangle("t"));
    const std::pair<const KXM*, std::string> cases[] = {
        {&shortSet, "mesh 1 [S] has texture coordinates that do not match its vertices"},
        {&manyParts, "the model's large meshes make 10001 3DS meshes, more than the 10000 a file may hold"},
    };
    for (const auto& [model, reason] : cases) {
        SCOPED_TRACE(reason);
        EXPECT_EQ(threeDsSaveProblem(*model), reason);
        std::ostringstream out;
        EXPECT_FALSE(model->exportTo3DS(out));
        // The refusal has to come before the first byte, or a rejected save would leave half a
        // file behind.
        EXPECT_EQ(out.str(), "");
    }
}

TEST(ThreeDsExport, DispatchSavesAndLoadsThreeDsFiles)
{
    TempDir dir;
    // The upper-case extension must select the format for saving as well as for loading.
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
    KXM shortSet;
    Mesh mesh0 = makeTriangle("S");
    mesh0.addVertex({9, 9, 9});
    shortSet.addMesh(mesh0);
    const SaveResult refused = saveModelFile(QString::fromStdString(path), shortSet);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error.toStdString(), "mesh 1 [S] has texture coordinates that do not match its vertices");
    EXPECT_EQ(readFile(path), before);

    KXM damaged;
    // Byte counts in the message come from two places: the main chunk's header still states the
    // length of the whole file, while 40 is what is left of it.
    ASSERT_FALSE(loadWithMessages(QString::fromStdString(dir.write("cut.3ds", before.substr(0, 40))), damaged, messages));
    EXPECT_EQ(messages, "Loading 3DS file failed. the main chunk is " + std::to_string(before.size())
                            + " bytes long but the file has 40");
}
