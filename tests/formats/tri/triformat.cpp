/*
 * Reads a TRI file into one mesh and writes a model's meshes as one run of triangles. The reader
 * takes the whole stream into memory, checks its size against the stated count before it touches a
 * triangle, and adds the mesh to the model as its last step, so a refused file leaves the model
 * unchanged. Saving has two stages: prepareTriWriter makes the refusals, and the function it
 * returns writes without checking again. That function must run while the model still exists and
 * is unaltered.
 */
#include "tri/triformat.h"

#include "geometry/vertexwelder.h"
#include "savecheck.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

constexpr char kMagic[] = "TRI1";
// Without the terminating zero, which sizeof kMagic would count.
constexpr std::size_t kMagicBytes = 4;
constexpr std::size_t kTriangleBytes = 9 * 4;
// Where the reader's messages say they come from.
constexpr const char* kOrigin = "TRI::read";

std::uint32_t littleEndianWord(const unsigned char* bytes)
{
    // The bytes are promoted to int, so the top one is made unsigned first: shifting 0x80 or more
    // by 24 places would overflow an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

float littleEndianFloat(const unsigned char* bytes)
{
    const std::uint32_t word = littleEndianWord(bytes);
    float value = 0.0f;
    // Copying the bits avoids reading the word through a float pointer, which the aliasing rules
    // forbid.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

void putWord(std::string& out, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(word >> shift & 0xFF);
}

void putFloat(std::string& out, float value)
{
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    putWord(out, word);
}

std::size_t triangleCount(const KXM& model)
{
    std::size_t triangles = 0;
    for (int i = 0; i < model.meshCount(); ++i)
        triangles += model.getMesh(i).faceCount();
    return triangles;
}

} // namespace

bool readTriModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    const std::string bytes { std::istreambuf_iterator<char>(input.stream), std::istreambuf_iterator<char>() };
    if (bytes.size() < kMagicBytes + 4 || bytes.compare(0, kMagicBytes, kMagic) != 0)
        return report.fail("the file does not start with TRI1 and a triangle count", kOrigin);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint64_t count = littleEndianWord(data + kMagicBytes);
    const std::uint64_t triangleBytes = bytes.size() - kMagicBytes - 4;
    // Both sides are 64 bits wide, so even the largest count times 36 can't wrap. Demanding
    // equality refuses cut files as well as trailing bytes, and it is what keeps the reads in the
    // loop below inside the buffer.
    if (triangleBytes != count * kTriangleBytes)
        return report.fail("the file holds " + std::to_string(triangleBytes) + " bytes of triangles, not the "
                + std::to_string(count * kTriangleBytes) + " of its " + std::to_string(count) + " triangles",
            kOrigin);
    // A count of zero is a valid file that adds no mesh.
    if (count == 0)
        return true;
    // Corners closer than FLT_EPSILON are one vertex, as every reader welds them.
    VertexWelder welder({ WeldMatch::kOrdered, FLT_EPSILON, FLT_EPSILON });
    Mesh mesh;
    for (std::uint64_t t = 0; t < count; ++t) {
        std::uint32_t corners[3];
        for (std::size_t c = 0; c < 3; ++c) {
            // Eight bytes of header, 36 for each earlier triangle and 12 for each earlier corner:
            // the last corner of the second triangle is at 8 + 36 + 24 = 68.
            const unsigned char* at = data + kMagicBytes + 4 + t * kTriangleBytes + c * 12;
            const WeldCorner corner { { littleEndianFloat(at), littleEndianFloat(at + 4), littleEndianFloat(at + 8) },
                { 0, 0 } };
            // Infinities are refused along with NaN, and before welding, since a NaN compares
            // unequal even to itself.
            if (!std::isfinite(corner.position.x) || !std::isfinite(corner.position.y)
                || !std::isfinite(corner.position.z))
                return report.fail("triangle " + std::to_string(t + 1) + " has a corner that is not a number", kOrigin);
            const VertexWelder::Weld weld = welder.weld(corner);
            if (weld.isNew) {
                // Tested before the vertex is added, so a mesh of exactly kMaxMeshVertices is
                // still accepted.
                if (mesh.vertexCount() == kMaxMeshVertices)
                    return report.fail(
                        "the triangles have more than " + std::to_string(kMaxMeshVertices) + " vertices", kOrigin);
                // Vertices are added in the order the welder finds them new, which makes
                // weld.vertex a valid index into this mesh.
                mesh.addVertex(corner.position);
            }
            corners[c] = weld.vertex;
        }
        mesh.addTriangle({ static_cast<std::uint16_t>(corners[0]), static_cast<std::uint16_t>(corners[1]),
            static_cast<std::uint16_t>(corners[2]) });
    }
    mesh.updateBounds();
    model.addMesh(mesh);
    return true;
}

ModelWriter prepareTriWriter(const KXM& model, const std::vector<SideFile>&, const SaveOptions&, SaveReport& report)
{
    report.error = geometrySaveProblem(model);
    if (!report.error.empty())
        return ModelWriter();
    std::size_t vertices = 0;
    for (int i = 0; i < model.meshCount(); ++i)
        vertices += model.getMesh(i).vertexCount();
    // Read back as one mesh, the meshes must fit into one.
    if (vertices > kMaxMeshVertices) {
        report.fail("the meshes' " + std::to_string(vertices) + " vertices are more than the "
            + std::to_string(kMaxMeshVertices) + " of the one mesh TRI holds");
        return ModelWriter();
    }
    // A larger number would wrap when the writer casts it to the file's 32-bit count.
    if (triangleCount(model) > UINT32_MAX) {
        report.fail("the model has more triangles than a TRI file counts");
        return ModelWriter();
    }
    // The model is captured by reference, not copied.
    return [&model](std::ostream& out, SaveReport&) {
        std::string bytes = kMagic;
        putWord(bytes, static_cast<std::uint32_t>(triangleCount(model)));
        for (int i = 0; i < model.meshCount(); ++i) {
            const Mesh& mesh = model.getMesh(i);
            for (const TriangleIndices& triangle : mesh.getIndices()) {
                // Corners are written out in full and in their own order, so winding survives and
                // sharing is left for the reader to find again.
                for (const std::uint16_t corner : { triangle.a, triangle.b, triangle.c }) {
                    const Vertex<float>& v = mesh.getVertices()[corner];
                    putFloat(bytes, v.x);
                    putFloat(bytes, v.y);
                    putFloat(bytes, v.z);
                }
            }
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return true;
    };
}

bool isTriContent(const std::string& head, std::uint64_t)
{
    // A head shorter than four bytes compares unequal, so it needs no check of its own.
    return head.compare(0, kMagicBytes, kMagic) == 0;
}
